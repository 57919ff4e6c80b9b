// SPDX-License-Identifier: MIT
// Tests of vdconv's conversion: bytes, paths, failures and what reaches the disk.
#include "conv/conversion.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "conv/wwiv_chain.h"
#include "platform/console.h"
#include "platform/failure.h"
#include "platform/faulty_fs.h"
#include "platform/fs_wrapper.h"
#include "platform/memory_fs.h"

namespace vd {
namespace {

using test::JoinLines;
using test::WithLines;
using test::WwivChainLines;
using test::WwivDoorSysLines;
using Files = std::map<std::string, std::string>;
using namespace std::string_literals;  // line ends with NUL bytes

const std::string kUsageLog =
    "{clear}{beep}"
    "{cursor 10,15}{colour 13}VDCONV{colour 14} must be run with the path to CHAIN.TXT,\n"
    "{cursor 11,15}and the path to put DOOR.SYS on the command line.\n"
    "{cursor 13,21}{colour 13}Example: {colour 15}VDCONV C:\\WWIV\\ C:\\DOORS\\\n"
    "{cursor 15,17}{colour 11}The path to {colour 12}CHAIN.TXT {colour 11}must end with a '\\'\n"
    "{cursor 16,17}followed by a space, then the path where\n"
    "{cursor 17,17}{colour 12}DOOR.SYS {colour 11}is to be put is also ended with a '\\'\n"
    "\n";

std::string CrLf(const std::vector<std::string>& lines) { return JoinLines(lines, "\r\n"); }

// A board's directories: the drop files go from temp/ to doors/.
class Conversion : public testing::Test {
 protected:
  Conversion() { Reset(); }

  // An empty board with the directories temp, doors and " doors".
  void Reset() {
    fs = MemoryFs();
    for (const char* dir : {"temp", "doors", " doors"}) fs.AddDirectory(dir);
  }

  int Convert(const std::string& tail) { return ConvertChainToDoorSys(fs, console, tail); }

  // The DOOR.SYS made from a CHAIN.TXT of these bytes; it must be the only file written.
  std::string DoorSysFrom(const std::string& chainBytes) {
    fs.AddFile("temp/chain.txt", chainBytes);
    EXPECT_EQ(Convert("temp\\ doors\\"), 0);
    EXPECT_EQ(fs.Files().size(), 2u);
    const auto found = fs.Files().find("doors/DOOR.SYS");
    return found == fs.Files().end() ? "(no DOOR.SYS)" : found->second;
  }

  MemoryFs fs;
  RecordingConsole console;
};

TEST_F(Conversion, WwivChainGivesTheDoorSysLineByLine) {
  const std::string door = DoorSysFrom(CrLf(WwivChainLines()));
  const std::vector<std::string> expected = WwivDoorSysLines();
  size_t start = 0;
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE("DOOR.SYS line " + std::to_string(i + 1));
    const size_t end = door.find("\r\n", start);
    ASSERT_NE(end, std::string::npos);
    EXPECT_EQ(door.substr(start, end - start), expected[i]);
    start = end + 2;
  }
  EXPECT_EQ(start, door.size()) << "nothing after line 31";
  EXPECT_EQ(console.Log(), "{clear}");
}

TEST_F(Conversion, DerivedAndCopiedLinesFollowChainTxt) {
  struct Case {
    std::string name;
    std::map<int, std::string> chain;  // CHAIN.TXT lines changed from the WWIV fixture
    std::map<int, std::string> door;   // DOOR.SYS lines expected to change with them
    std::string extra = {};            // bytes after the 32 lines
  };
  const std::vector<Case> cases = {
      {"port 2", {{21, "2"}}, {{1, "COM2:"}}},
      {"port 0", {{21, "0"}}, {{1, "COM0:"}}},
      {"port empty", {{21, ""}}, {{1, "COM0:"}}},
      {"port not a number", {{21, "COM2"}}, {{1, "COM0:"}}},
      {"port 10", {{21, "10"}}, {{1, "COM10:"}}},
      {"port 19", {{21, "19"}}, {{1, "COM19:"}}},
      {"port 10 with a fraction", {{21, "10.5"}}, {{1, "COM10:"}}},
      {"port -1", {{21, "-1"}}, {{1, "COM1:"}}},
      {"seconds 3600", {{16, "3600"}}, {{18, "3600"}, {19, " 60 "}}},
      {"seconds 59", {{16, "59"}}, {{18, "59"}, {19, " 0 "}}},
      {"seconds 90.5", {{16, "90.5"}}, {{18, "90.5"}, {19, " 1 "}}},
      {"seconds empty", {{16, ""}}, {{18, ""}, {19, " 0 "}}},
      {"seconds -30", {{16, "-30"}}, {{18, "-30"}, {19, "-1 "}}},
      {"graphics 1", {{14, "1"}}, {{20, "GR"}}},
      {"graphics blank 1", {{14, " 1"}}, {{20, "GR"}}},
      {"graphics 1.0", {{14, "1.0"}}, {{20, "GR"}}},
      {"graphics 1x", {{14, "1x"}}, {{20, "GR"}}},
      {"graphics 0", {{14, "0"}}, {{20, "NG"}}},
      {"graphics 2", {{14, "2"}}, {{20, "NG"}}},
      {"graphics empty", {{14, ""}}, {{20, "NG"}}},
      {"graphics yes", {{14, "yes"}}, {{20, "NG"}}},
      {"line 30 empty", {{30, ""}}, {{3, ""}}},
      {"lines after the 32nd", {}, {}, "33\r\nCOM9\r\n\r\n"},
      // A lone LF ends a line: the value becomes two lines and every later line moves down.
      {"a lone LF in the real name",
       {{3, "Jane\nDoe"}},
       {{1, "COM38400:"},
        {2, "8N1"},
        {3, "3"},
        {10, "Jane"},
        {15, "25"},
        {17, "0"},
        {18, "1"},
        {19, " 0 "},
        {20, "NG"},
        {21, "80"},
        {28, "1024"},
        {29, "4096"}}},
      // LF then CR are two line ends; line 15 is now the old line 13, 0: a local logon.
      {"a lone LF and CR in the real name",
       {{3, "Jane\n\rDoe"}},
       {{1, "COM0:"},
        {2, "37"},
        {3, "4"},
        {10, "Jane"},
        {15, "80"},
        {17, "F"},
        {18, "1"},
        {19, " 0 "},
        {20, "NG"},
        {21, "03/14/24"},
        {28, "420"},
        {29, "12"}}},
      {"a lone LF before the data bits", {{30, "\n8N1"}}, {{2, "8N1"}, {3, ""}}},
      {"local logon", {{15, "0"}}, {{1, "COM0:"}}},
      {"local logon on port 2", {{15, "0"}, {21, "2"}}, {{1, "COM0:"}}},
      {"local logon with blanks around the flag", {{15, "  0 "}, {21, "10"}}, {{1, "COM0:"}}},
      {"local logon whatever the port line says", {{15, "0"}, {21, "1E39"}}, {{1, "COM0:"}}},
      {"remote flag 00 is not a local logon", {{15, "00"}, {21, "2"}}, {{1, "COM2:"}}},
      {"remote flag empty", {{15, ""}, {21, "2"}}, {{1, "COM2:"}}},
      {"remote flag 0x", {{15, "0x"}, {21, "2"}}, {{1, "COM2:"}}},
      {"remote logon on port 10", {{15, "1"}, {21, "10"}}, {{1, "COM10:"}}},
      // The speed: line 31, or the caller's speed from line 20 when a remote logon has none.
      {"speed on line 31: line 20 unused", {{20, "14400"}}, {}},
      {"speed empty on a remote logon", {{20, "14400"}, {31, ""}}, {{2, "14400"}}},
      {"speed blank on a remote logon", {{20, "14400"}, {31, "   "}}, {{2, "14400"}}},
      {"speed and caller's speed both empty", {{20, ""}, {31, ""}}, {{2, ""}}},
      {"speed empty on a local logon",
       {{15, "0"}, {20, "14400"}, {31, ""}},
       {{1, "COM0:"}, {2, ""}}},
      {"speed blank on a local logon", {{15, "0"}, {31, "  "}}, {{1, "COM0:"}, {2, "  "}}},
      {"bytes kept as they are", {{3, "J\xe9r\xf4me \x1b[1m"}}, {{10, "J\xe9r\xf4me \x1b[1m"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    const std::string chain = CrLf(WithLines(WwivChainLines(), c.chain)) + c.extra;
    EXPECT_EQ(DoorSysFrom(chain), CrLf(WithLines(WwivDoorSysLines(), c.door)));
  }
}

// Whatever mix of CR LF, lone CR and lone LF ends the lines, the lines are the same: all LF,
// all CR, and each line in turn ended differently from the rest.
TEST_F(Conversion, EveryLineEndGivesTheSameDoorSys) {
  const std::vector<std::string> lines = WwivChainLines();
  std::vector<std::pair<std::string, std::string>> chains = {
      {"all LF", JoinLines(lines, "\n")},
      {"all CR", JoinLines(lines, "\r")},
      {"NUL bytes around the line ends", JoinLines(lines, "\0\r\0\n\0"s)},
  };
  for (size_t n = 1; n <= lines.size(); ++n) {
    for (const std::string odd : {"\n", "\r"}) {
      std::string mixed;
      for (size_t i = 0; i < lines.size(); ++i) mixed += lines[i] + (i + 1 == n ? odd : "\r\n");
      chains.emplace_back(
          "CR LF but line " + std::to_string(n) + " ends in " + (odd[0] == '\n' ? "LF" : "CR"),
          mixed);
      std::string unixLike;
      for (size_t i = 0; i < lines.size(); ++i) unixLike += lines[i] + (i + 1 == n ? "\r\n" : odd);
      chains.emplace_back(std::string(odd[0] == '\n' ? "LF" : "CR") + " but line " +
                              std::to_string(n) + " ends in CR LF",
                          unixLike);
    }
  }
  for (const auto& [name, chain] : chains) {
    SCOPED_TRACE(name);
    Reset();
    EXPECT_EQ(DoorSysFrom(chain), CrLf(WwivDoorSysLines()));
  }
}

TEST_F(Conversion, CommandTailNamesTheFilesByPlainJoining) {
  struct Case {
    std::string tail;
    Files before;
    std::string doorSys;
  };
  const std::string chain = CrLf(WwivChainLines());
  const std::vector<Case> cases = {
      {"temp\\ doors\\", {{"temp/chain.txt", chain}}, "doors/DOOR.SYS"},
      {"TEMP\\ DOORS\\", {{"temp/CHAIN.TXT", chain}}, "doors/DOOR.SYS"},
      {"temp/ doors/", {{"temp/Chain.Txt", chain}}, "doors/DOOR.SYS"},
      {"   temp\\ doors\\", {{"temp/chain.txt", chain}}, "doors/DOOR.SYS"},
      {"temp doors", {{"tempchain.txt", chain}}, "DOORSDOOR.SYS"},
      {"temp\\  doors\\", {{"temp/chain.txt", chain}}, " doors/DOOR.SYS"},
      {"temp\\ doors\\", {{"temp/chain.txt", chain}, {"doors/door.sys", "old"}}, "doors/door.sys"},
      {"temp\\ doors\\", {{"temp/chain.txt", chain}, {"doors/DOOR.SYS", "old"}}, "doors/DOOR.SYS"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tail);
    Reset();
    for (const auto& [path, bytes] : c.before) fs.AddFile(path, bytes);
    EXPECT_EQ(Convert(c.tail), 0);
    Files expected = c.before;
    expected[c.doorSys] = CrLf(WwivDoorSysLines());
    EXPECT_EQ(fs.Files(), expected);
  }
}

TEST_F(Conversion, UnusableCommandTailShowsTheUsageScreen) {
  for (const std::string tail : {"", "   ", "temp\\", "temp\\ ", "  temp\\ "}) {
    SCOPED_TRACE("[" + tail + "]");
    Reset();
    fs.AddFile("temp/chain.txt", CrLf(WwivChainLines()));
    fs.AddFile("DOOR.SYS", "old");
    RecordingConsole screen;
    EXPECT_EQ(ConvertChainToDoorSys(fs, screen, tail), 2);
    EXPECT_EQ(screen.Log(), kUsageLog);
    EXPECT_EQ(fs.Files(), (Files{{"temp/chain.txt", CrLf(WwivChainLines())}, {"DOOR.SYS", "old"}}));
  }
}

TEST_F(Conversion, FailureLeavesNeitherDoorSysNorTemporaryFile) {
  struct Case {
    std::string name;
    std::string tail;
    std::string chain;  // bytes of temp/chain.txt; none when "missing"
    long faultAt;       // the n-th change fails with "Disk full"; 0 for none
    std::string failure;
  };
  const std::string chain = CrLf(WwivChainLines());
  std::vector<std::string> lines29 = WwivChainLines();
  lines29.resize(29);
  // Changes of a run: 1 deleting the old DOOR.SYS, 2 creating the temporary file, 3 writing it,
  // 4 renaming it.
  const std::vector<Case> cases = {
      {"missing CHAIN.TXT", "temp\\ doors\\", "missing", 0, "File not found"},
      {"missing source directory", "nowhere\\ doors\\", chain, 0, "Path not found"},
      {"29 lines", "temp\\ doors\\", CrLf(lines29), 0, "Input past end of file"},
      {"empty CHAIN.TXT", "temp\\ doors\\", "", 0, "Input past end of file"},
      {"missing target directory", "temp\\ nowhere\\", chain, 0, "Path not found"},
      {"port beyond a single", "temp\\ doors\\", CrLf(WithLines(WwivChainLines(), {{21, "1E39"}})),
       0, "Overflow"},
      {"disk full writing", "temp\\ doors\\", chain, 2, "Disk full"},
      {"disk full renaming", "temp\\ doors\\", chain, 3, "Disk full"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryFs inner;
    inner.AddDirectory("temp");
    inner.AddDirectory("doors");
    Files expected;
    if (c.chain != "missing") {
      inner.AddFile("temp/chain.txt", c.chain);
      expected["temp/chain.txt"] = c.chain;
    }
    if (c.tail.ends_with(" doors\\")) inner.AddFile("doors/DOOR.SYS", "old");
    FaultyFs faulty(inner, c.faultAt, FaultyFs::Mode::kFail);
    try {
      ConvertChainToDoorSys(faulty, console, c.tail);
      ADD_FAILURE() << "no failure";
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.Text(), c.failure);
    }
    EXPECT_EQ(inner.Files(), expected);
  }
}

// Records the operations that decide what survives a crash, and passes everything on.
class SyncLog : public FsWrapper {
 public:
  explicit SyncLog(Fs& inner) : FsWrapper(inner), inner_(inner) {}
  std::vector<std::string> log;

  void Write(const std::string& path, const std::string& bytes) override {
    log.push_back("write " + path);
    inner_.Write(path, bytes);
  }
  void Append(const std::string& path, const std::string& bytes) override {
    log.push_back("append " + path);
    inner_.Append(path, bytes);
  }
  bool WriteNew(const std::string& path, const std::string& bytes) override {
    log.push_back("write new " + path);
    return inner_.WriteNew(path, bytes);
  }
  void WriteAt(const std::string& path, uint64_t offset, std::string_view bytes) override {
    log.push_back("write at " + path);
    inner_.WriteAt(path, offset, bytes);
  }
  void WriteAtEach(const std::string& path, const std::vector<Piece>& pieces) override {
    log.push_back("write pieces " + path);
    inner_.WriteAtEach(path, pieces);
  }
  void Truncate(const std::string& path, uint64_t length) override {
    log.push_back("truncate " + path);
    inner_.Truncate(path, length);
  }
  void Remove(const std::string& path) override {
    log.push_back("remove " + path);
    inner_.Remove(path);
  }
  void Rename(const std::string& from, const std::string& to) override {
    log.push_back("rename " + from + " " + to);
    inner_.Rename(from, to);
  }
  void Sync(const std::string& path) override {
    log.push_back("sync " + path);
    inner_.Sync(path);
  }
  void MakeDirectory(const std::string& dir) override {
    log.push_back("mkdir " + dir);
    inner_.MakeDirectory(dir);
  }
  void RemoveDirectory(const std::string& dir) override {
    log.push_back("rmdir " + dir);
    inner_.RemoveDirectory(dir);
  }

 private:
  Fs& inner_;
};

// The bytes are on the disk before they take the name, and the name is on the disk before the
// board starts the door.
TEST_F(Conversion, DoorSysAndItsNameReachTheDiskBeforeTheEnd) {
  fs.AddFile("temp/chain.txt", CrLf(WwivChainLines()));
  SyncLog logged(fs);
  ASSERT_EQ(ConvertChainToDoorSys(logged, console, "temp\\ doors\\"), 0);
  const std::vector<std::string> expected = {
      "write new doors/DOOR.SYS.tmp", "sync doors/DOOR.SYS.tmp",
      "rename doors/DOOR.SYS.tmp doors/DOOR.SYS", "sync doors"};
  EXPECT_EQ(logged.log, expected);
}

// Once DOOR.SYS has its name the door can start: a directory that cannot be flushed after
// that is a warning, not a failed conversion.
TEST_F(Conversion, AFailedDirectorySyncAfterTheRenameIsAWarning) {
  fs.AddFile("temp/chain.txt", CrLf(WwivChainLines()));
  FaultyFs faulty(fs, 2, FaultyFs::Mode::kSyncFail, FailureText::kDeviceIoError);
  testing::internal::CaptureStderr();
  EXPECT_EQ(ConvertChainToDoorSys(faulty, console, "temp\\ doors\\"), 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "VDCONV warning: doors/DOOR.SYS is written but may not be on disk yet (Device I/O "
            "error syncing its directory)\n");
  EXPECT_EQ(fs.Files().at("doors/DOOR.SYS"), CrLf(WwivDoorSysLines()));
}

TEST_F(Conversion, ShortChainTxtNamesTheMissingLine) {
  fs.AddFile("temp/chain.txt", "7\r\nSTARLORD\r\n");
  try {
    Convert("temp\\ doors\\");
    ADD_FAILURE() << "no failure";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.Place(), "ReadChainLines, line 3");
  }
}

// A temporary name that is taken (by a file a crash left, by anything another user put there)
// is left as it is: the new DOOR.SYS is made under the next free one.
TEST_F(Conversion, ATakenTemporaryNameIsLeftAloneAndTheNextOneUsed) {
  fs.AddFile("temp/chain.txt", CrLf(WwivChainLines()));
  fs.AddFile("doors/DOOR.SYS.tmp", "left by a crash");
  fs.AddFile("doors/DOOR.SYS.tmp.2", "planted");
  SyncLog logged(fs);
  ASSERT_EQ(ConvertChainToDoorSys(logged, console, "temp\\ doors\\"), 0);
  const std::vector<std::string> expected = {"write new doors/DOOR.SYS.tmp",
                                             "write new doors/DOOR.SYS.tmp.2",
                                             "write new doors/DOOR.SYS.tmp.3",
                                             "sync doors/DOOR.SYS.tmp.3",
                                             "rename doors/DOOR.SYS.tmp.3 doors/DOOR.SYS",
                                             "sync doors"};
  EXPECT_EQ(logged.log, expected);
  EXPECT_EQ(fs.Files().at("doors/DOOR.SYS"), CrLf(WwivDoorSysLines()));
  EXPECT_EQ(fs.Files().at("doors/DOOR.SYS.tmp"), "left by a crash");
  EXPECT_EQ(fs.Files().at("doors/DOOR.SYS.tmp.2"), "planted");
  EXPECT_EQ(fs.Files().size(), 4u);
}

TEST_F(Conversion, FailedDeletionOfTheOldDoorSysIsIgnored) {
  fs.AddFile("temp/chain.txt", CrLf(WwivChainLines()));
  fs.AddFile("doors/DOOR.SYS", "old");
  FaultyFs faulty(fs, 1, FaultyFs::Mode::kFail, FailureText::kPathFileAccessError);
  EXPECT_EQ(ConvertChainToDoorSys(faulty, console, "temp\\ doors\\"), 0);
  EXPECT_EQ(fs.Files().at("doors/DOOR.SYS"), CrLf(WwivDoorSysLines()));
  EXPECT_EQ(fs.Files().size(), 2u);
}

}  // namespace
}  // namespace vd
