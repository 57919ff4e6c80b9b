// SPDX-License-Identifier: MIT
// vdnight and vdtool in a game directory where one name is two entries in different letter
// case (a game copied in with DOS names over one made with `vdtool new`, a second bulletin
// directory): refused with one line before anything is written, unless they are one file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/game_builder.h"
#include "support/test_support.h"

namespace vd {
namespace {

using test::GameBuilder;
using test::ReadFile;
using test::RunProgram;
using test::Snapshot;
using test::TempDir;
using test::WriteFile;

std::string Config(const std::string& plain, const std::string& ansi) {
  return GameBuilder::Config("2", "2", "1", plain, ansi);
}

struct Twins {
  std::string name;
  std::map<std::string, std::string> files;  // written over the quiet game
  std::vector<std::string> directories;
  std::string place;  // of the failure line
};

const std::vector<Twins>& TwinCases() {
  static const std::vector<Twins> cases = {
      {"a record file copied in with its DOS name",
       {{"EMPIRE.VDA", "from the DOS board"}},
       {},
       "EMPIRE.VDA and Empire.vda differ only in letter case"},
      {"the news in two spellings",
       {{"TODAY.VDA", "old news\r\n"}},
       {},
       "TODAY.VDA and Today.Vda differ only in letter case"},
      {"a message file that vdnight would create",
       {{"Message.Vda", "1"}, {"MESSAGE.VDA", "2"}},
       {},
       "MESSAGE.VDA and Message.Vda differ only in letter case"},
      {"the configuration in two spellings",
       {{"VD.CFG", Config("other.txt", "other.ans")}},
       {},
       "VD.CFG and vd.cfg differ only in letter case"},
      {"a bulletin in two spellings",
       {{"BULL.TXT", "yesterday's standings\r\n"}, {"bull.txt", "older standings\r\n"}},
       {},
       "BULL.TXT and bull.txt differ only in letter case"},
      {"two bulletin directories",
       {{"vd.cfg", Config("bulls/bull.txt", "bulls/bull.ans")},
        {"Bulls/bull.txt", "one\r\n"},
        {"bulls/bull.txt", "another\r\n"}},
       {"Bulls", "bulls"},
       "Bulls and bulls differ only in letter case"},
  };
  return cases;
}

// The quiet game in `dir` with the case's twins laid over it.
void Lay(const std::string& dir, const Twins& c) {
  GameBuilder game = GameBuilder::Quiet();
  game.WriteTo(dir);
  WriteFile(dir + "/vd.cfg", Config("bull.txt", "bull.ans"));
  for (const std::string& d : c.directories) std::filesystem::create_directories(dir + "/" + d);
  for (const auto& [path, bytes] : c.files) WriteFile(dir + "/" + path, bytes);
}

TEST(CaseTwins, VdnightRefusesWithOneLineAndWritesNothing) {
  for (const Twins& c : TwinCases()) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    Lay(dir.Path(), c);
    const auto before = Snapshot(dir.Path());
    const auto result = RunProgram(VDNIGHT_PATH, {"vd.cfg"}, dir.Path());
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "Bad file name in module VDNIGHT at address " + c.place + "\n");
    EXPECT_EQ(result.out.find("Done!"), std::string::npos) << result.out;
    EXPECT_EQ(Snapshot(dir.Path()), before);
  }
}

// vdtool judges the game as vdnight finds it: check names the same stop, and changes nothing.
TEST(CaseTwins, VdtoolCheckNamesTheStopVdnightWouldMeet) {
  for (const Twins& c : TwinCases()) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    Lay(dir.Path(), c);
    const auto before = Snapshot(dir.Path());
    const auto result = RunProgram(VDTOOL_PATH, {"check", ".", "vd.cfg"}, dir.Path());
    EXPECT_EQ(result.status, 1);
    // Named from the game directory as given ("./BULL.TXT").
    std::string said = result.out + result.err;
    for (size_t at; (at = said.find("./")) != std::string::npos;) said.erase(at, 2);
    EXPECT_NE(said.find("Bad file name"), std::string::npos) << said;
    EXPECT_NE(said.find(c.place), std::string::npos) << said;
    EXPECT_EQ(Snapshot(dir.Path()), before);
  }
}

// Two names for the same bytes (a copy, a link) are one file to read: the month runs on the
// exact name. Once the month has changed that one, the copy left behind is a second file.
TEST(CaseTwins, TheSameBytesUnderTwoSpellingsRunAMonth) {
  TempDir dir;
  GameBuilder::Quiet().WriteTo(dir.Path());
  WriteFile(dir / "EMPIRE.VDA", ReadFile(dir / "Empire.vda"));
  ASSERT_EQ(symlink("vd.cfg", (dir / "VD.CFG").c_str()), 0);
  const std::string old = ReadFile(dir / "Empire.vda");
  const auto first = RunProgram(VDNIGHT_PATH, {"vd.cfg"}, dir.Path());
  EXPECT_EQ(first.status, 0) << first.err;
  EXPECT_NE(ReadFile(dir / "Empire.vda"), old);
  EXPECT_EQ(ReadFile(dir / "EMPIRE.VDA"), old);
  const auto before = Snapshot(dir.Path());
  const auto second = RunProgram(VDNIGHT_PATH, {"vd.cfg"}, dir.Path());
  EXPECT_EQ(second.status, 1);
  EXPECT_EQ(second.err,
            "Bad file name in module VDNIGHT at address EMPIRE.VDA and Empire.vda differ only in "
            "letter case\n");
  EXPECT_EQ(Snapshot(dir.Path()), before);
}

}  // namespace
}  // namespace vd
