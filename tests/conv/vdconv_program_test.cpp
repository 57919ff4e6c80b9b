// SPDX-License-Identifier: MIT
// Runs the built vdconv in a temporary board directory, as a board's door set-up would.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "conv/wwiv_chain.h"
#include "support/test_support.h"

namespace vd::test {
namespace {

using Files = std::map<std::string, std::string>;

const std::string kUsageText =
    "VDCONV must be run with the path to CHAIN.TXT,\n"
    "and the path to put DOOR.SYS on the command line.\n"
    "Example: VDCONV C:\\WWIV\\ C:\\DOORS\\\n"
    "The path to CHAIN.TXT must end with a '\\'\n"
    "followed by a space, then the path where\n"
    "DOOR.SYS is to be put is also ended with a '\\'\n"
    "\n";

std::string CrLf(const std::vector<std::string>& lines) { return JoinLines(lines, "\r\n"); }

// A Linux board: lower-case directories, chain.txt in lower case as WWIV writes it there.
class VdconvProgram : public testing::Test {
 protected:
  VdconvProgram() {
    mkdir((board / "temp").c_str(), 0755);
    mkdir((board / "doors").c_str(), 0755);
  }

  ProgramResult Run(const std::vector<std::string>& args) {
    return RunProgram(VDCONV_PATH, args, board.Path());
  }

  TempDir board;
};

TEST_F(VdconvProgram, ConvertsWithUpperCasedPaths) {
  const std::string chain = CrLf(WwivChainLines());
  WriteFile(board / "temp/chain.txt", chain);
  WriteFile(board / "doors/DOOR.SYS", "yesterday's caller\r\n");
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"temp/", "doors/"},
                                             {"TEMP\\", "DOORS\\"},
                                             {board.Path() + "/temp/", board.Path() + "/doors/"}}) {
    SCOPED_TRACE(args[0]);
    const ProgramResult result = Run(args);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(Snapshot(board.Path()),
              (Files{{"temp/chain.txt", chain}, {"doors/DOOR.SYS", CrLf(WwivDoorSysLines())}}));
  }
}

// CHAIN.TXT as boards write it (each fixture directory holds one and the DOOR.SYS its lines
// mean, or the FAILURE line it must end with): WWIV 5 on Linux ends its lines with LF and only
// line 20 with CR LF, WWIV 5 on Windows and 4.x with CR LF; Synchronet stops after line 30 (LF
// for a native program, CR LF for a DOS door), Renegade after line 30 or with an empty line 31,
// so the speed is the caller's from line 20; a local logon (line 15 is 0) has no port,
// whatever line 21 says, and keeps line 31 as its speed. Fewer than 30 lines is a failure.
TEST_F(VdconvProgram, ChainTxtOfRealBoardsGivesTheDoorSysOfItsLines) {
  const std::string fixtures = std::string(VD_FIXTURE_DIR) + "/chain";
  const std::vector<std::string> shapes = {"wwiv5-linux-remote",
                                           "wwiv5-linux-local",
                                           "wwiv5-linux-port10",
                                           "wwiv5-windows-remote",
                                           "wwiv5-windows-local",
                                           "wwiv4-remote",
                                           "wwiv4-local",
                                           "lone-lf",
                                           "synchronet-linux-remote",
                                           "synchronet-dos-remote",
                                           "synchronet-linux-local",
                                           "renegade-30-lines",
                                           "renegade-32-lines",
                                           "lines-29",
                                           "lines-30",
                                           "lines-31",
                                           "lines-32"};
  for (const std::string& shape : shapes) {
    SCOPED_TRACE(shape);
    Files fixture = Snapshot(fixtures + "/" + shape);
    ASSERT_EQ(fixture.size(), 2u);
    const bool fails = fixture.count("FAILURE") != 0;
    const std::string expected = fixture.at(fails ? "FAILURE" : "DOOR.SYS");
    fixture.erase(fails ? "FAILURE" : "DOOR.SYS");
    const auto& [chainName, chain] = *fixture.begin();
    std::remove((board / "temp/chain.txt").c_str());
    std::remove((board / "temp/CHAIN.TXT").c_str());
    WriteFile(board / "doors/DOOR.SYS", "yesterday's caller\r\n");
    WriteFile(board / ("temp/" + chainName), chain);
    const ProgramResult result = Run({"temp/", "doors/"});
    EXPECT_EQ(result.out, "");
    if (fails) {
      EXPECT_EQ(result.status, 1);
      EXPECT_EQ(result.err, expected);
      EXPECT_EQ(Snapshot(board.Path()), (Files{{"temp/" + chainName, chain}}));
      continue;
    }
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(Snapshot(board.Path()),
              (Files{{"temp/" + chainName, chain}, {"doors/DOOR.SYS", expected}}));
  }
  // The Linux shape is the caller every other test uses.
  EXPECT_EQ(ReadFile(fixtures + "/wwiv5-linux-remote/DOOR.SYS"), CrLf(WwivDoorSysLines()));
}

TEST_F(VdconvProgram, UsageScreenEndsWithStatusTwo) {
  WriteFile(board / "temp/chain.txt", CrLf(WwivChainLines()));
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{}, {"temp/"}, {"temp/", ""}}) {
    SCOPED_TRACE(args.size());
    const ProgramResult result = Run(args);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, kUsageText);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(Snapshot(board.Path()), (Files{{"temp/chain.txt", CrLf(WwivChainLines())}}));
  }
}

TEST_F(VdconvProgram, OptionWordsKeepTheirOldMeaningUnlessExactAndFirst) {
  const std::string chain = CrLf(WwivChainLines());
  WriteFile(board / "temp/chain.txt", chain);
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"--HELP"}, {"-h"}, {"--help=1"}, {"--versions"}}) {
    SCOPED_TRACE(args[0]);
    const ProgramResult result = Run(args);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, kUsageText);
    EXPECT_EQ(Snapshot(board.Path()), (Files{{"temp/chain.txt", chain}}));
  }
  // A second word is a path as always: the target prefix --HELP names a file in the board.
  const ProgramResult converted = Run({"temp/", "--help"});
  EXPECT_EQ(converted.status, 0) << converted.err;
  EXPECT_EQ(converted.out, "");
  EXPECT_EQ(Snapshot(board.Path()),
            (Files{{"temp/chain.txt", chain}, {"--HELPDOOR.SYS", CrLf(WwivDoorSysLines())}}));
}

TEST_F(VdconvProgram, FailureEndsWithStatusOneAndNoDoorSys) {
  std::vector<std::string> lines29 = WwivChainLines();
  lines29.resize(29);
  struct Case {
    std::string chain;  // temp/chain.txt; none when "missing"
    std::string target;
    std::string failure;
  };
  const std::vector<Case> cases = {
      {"missing", "doors/", "File not found"},
      {CrLf(lines29), "doors/", "Input past end of file"},
      {CrLf(WwivChainLines()), "nowhere/", "Path not found"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.failure);
    Files expected;
    std::remove((board / "temp/chain.txt").c_str());
    if (c.chain != "missing") {
      WriteFile(board / "temp/chain.txt", c.chain);
      expected["temp/chain.txt"] = c.chain;
    }
    WriteFile(board / "doors/DOOR.SYS", "yesterday's caller\r\n");
    if (c.target != "doors/") expected["doors/DOOR.SYS"] = "yesterday's caller\r\n";
    const ProgramResult result = Run({"temp/", c.target});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err.rfind(c.failure + " in module VDCONV at address ", 0), 0u) << result.err;
    EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << result.err;
    EXPECT_EQ(Snapshot(board.Path()), expected);
  }
}

// One name, two different files: a fresh chain.txt beside a stale CHAIN.TXT (the stale one
// would greet another caller with his security and time), case-twin directories, two spellings
// of DOOR.SYS. vdconv cannot tell which is meant: one line, and the door directory as it was.
TEST(VdconvCaseTwins, TwoDifferentEntriesForOneNameAreRefusedWithNothingChanged) {
  const std::string fresh = CrLf(WwivChainLines());
  const std::string stale = CrLf(WithLines(WwivChainLines(), {{3, "Someone Else"}, {11, "255"}}));
  struct Case {
    std::string name;
    Files files;
    std::string place;
  };
  const std::vector<Case> cases = {
      {"chain.txt beside CHAIN.TXT",
       {{"temp/chain.txt", fresh}, {"temp/CHAIN.TXT", stale}},
       "temp/CHAIN.TXT and temp/chain.txt differ only in letter case"},
      {"Temp beside temp",
       {{"temp/chain.txt", fresh}, {"Temp/chain.txt", stale}},
       "Temp and temp differ only in letter case"},
      {"door.sys beside DOOR.SYS",
       {{"temp/chain.txt", fresh}, {"doors/door.sys", "another door's caller\r\n"}},
       "doors/DOOR.SYS and doors/door.sys differ only in letter case"},
      {"Doors beside doors",
       {{"temp/chain.txt", fresh}, {"Doors/DOOR.SYS", "another board's caller\r\n"}},
       "Doors and doors differ only in letter case"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir board;
    Files before = c.files;
    before["doors/DOOR.SYS"] = "yesterday's caller\r\n";
    for (const auto& [path, bytes] : before) {
      std::filesystem::create_directories(std::filesystem::path(board / path).parent_path());
      WriteFile(board / path, bytes);
    }
    const ProgramResult result = RunProgram(VDCONV_PATH, {"temp/", "doors/"}, board.Path());
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "Bad file name in module VDCONV at address " + c.place + "\n");
    EXPECT_EQ(Snapshot(board.Path()), before);
  }
}

// The same bytes under two spellings are one CHAIN.TXT; and every spelling of the old DOOR.SYS
// goes, so that no door finds yesterday's caller under one of them.
TEST_F(VdconvProgram, TheSameBytesUnderTwoSpellingsAreOneFile) {
  const std::string chain = CrLf(WwivChainLines());
  WriteFile(board / "temp/chain.txt", chain);
  WriteFile(board / "temp/CHAIN.TXT", chain);
  WriteFile(board / "doors/door.sys", "yesterday's caller\r\n");
  WriteFile(board / "doors/Door.Sys", "yesterday's caller\r\n");
  const ProgramResult result = Run({"temp/", "doors/"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(Snapshot(board.Path()), (Files{{"temp/chain.txt", chain},
                                           {"temp/CHAIN.TXT", chain},
                                           {"doors/Door.Sys", CrLf(WwivDoorSysLines())}}));
}

// Whoever can write the door directory can plant a link under the temporary name: vdconv
// leaves it, and what it points to, alone, dangling or not, and DOOR.SYS is a file of its own.
TEST_F(VdconvProgram, ALinkPlantedAsTheTemporaryFileIsLeftAloneWithItsTarget) {
  mkdir((board / "elsewhere").c_str(), 0755);
  WriteFile(board / "elsewhere/important.conf", "important");
  WriteFile(board / "temp/chain.txt", CrLf(WwivChainLines()));
  for (const char* target : {"../elsewhere/important.conf", "../elsewhere/new.conf"}) {
    SCOPED_TRACE(target);
    std::remove((board / "doors/DOOR.SYS.tmp").c_str());
    ASSERT_EQ(symlink(target, (board / "doors/DOOR.SYS.tmp").c_str()), 0);
    const auto converted = Run({"temp/", "doors/"});
    EXPECT_EQ(converted.status, 0) << converted.err;
    EXPECT_EQ(ReadFile(board / "elsewhere/important.conf"), "important");
    EXPECT_FALSE(FileExists(board / "elsewhere/new.conf"));
    struct stat door {};
    ASSERT_EQ(lstat((board / "doors/DOOR.SYS").c_str(), &door), 0);
    EXPECT_TRUE(S_ISREG(door.st_mode));
    EXPECT_EQ(ReadFile(board / "doors/DOOR.SYS"), CrLf(WwivDoorSysLines()));
    char link[256] = {};
    ASSERT_GT(readlink((board / "doors/DOOR.SYS.tmp").c_str(), link, sizeof link - 1), 0);
    EXPECT_EQ(std::string(link), target);
  }
}

}  // namespace
}  // namespace vd::test
