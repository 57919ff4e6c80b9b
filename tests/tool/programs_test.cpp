// SPDX-License-Identifier: MIT
// vdtool as the sysop runs it, and vdnight on the galaxy it makes.
#include <gtest/gtest.h>

#include <filesystem>

#include "game/records.h"
#include "support/test_support.h"

namespace vd {
namespace {

using test::RunProgram;
using test::TempDir;

TEST(Programs, VdnightRunsThreeMonthsOnANewGalaxy) {
  TempDir tmp;
  const auto made = RunProgram(VDTOOL_PATH, {"new", "game", "--seed", "5"}, tmp.Path());
  ASSERT_EQ(made.status, 0) << made.err;
  EXPECT_EQ(made.out,
            "New galaxy in game: 60 systems, 10 empire slots, 5 players, seed 5\n"
            "Run a month with: cd game && vdnight vorandia.cfg\n");
  const auto checked = RunProgram(VDTOOL_PATH, {"check", "game"}, tmp.Path());
  EXPECT_EQ(checked.status, 0) << checked.out;

  for (int month = 1; month <= 3; ++month) {
    SCOPED_TRACE("month " + std::to_string(month));
    const auto run = RunProgram(VDNIGHT_PATH, {"vorandia.cfg"}, tmp / "game");
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("Done!"), std::string::npos);
  }
  const GameDate date = GameDate::Decode(test::ReadFile(tmp / "game/Date.Vda"));
  EXPECT_EQ(date.month, 3);
  EXPECT_EQ(date.year, 3001);
  EXPECT_EQ(date.monthsRun, 3);
  EXPECT_EQ(test::ReadFile(tmp / "game/Today.Vda").rfind("March 3001 \r\n", 0), 0u);

  const auto shown = RunProgram(VDTOOL_PATH, {"show", "game", "--json"}, tmp.Path());
  EXPECT_EQ(shown.status, 0);
  EXPECT_NE(shown.out.find("\"monthsRun\": 3"), std::string::npos);
}

TEST(Programs, VersionAndHelp) {
  TempDir tmp;
  const auto version = RunProgram(VDTOOL_PATH, {"--version"}, tmp.Path());
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "vdtool 1.0.0\n");
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--help"}, {"-h"}, {"help"}, {"help", "frobnicate"}}) {
    const auto help = RunProgram(VDTOOL_PATH, args, tmp.Path());
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("Usage: vdtool COMMAND", 0), 0u);
  }
  // A command's help is that command's alone, however it is asked for.
  const auto all = RunProgram(VDTOOL_PATH, {"--help"}, tmp.Path()).out;
  for (const std::string command : {"new", "show", "check", "rehearse", "standings"}) {
    SCOPED_TRACE(command);
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{command, "--help"}, {command, "DIR", "-h"}, {"help", command}}) {
      const auto help = RunProgram(VDTOOL_PATH, args, tmp.Path());
      EXPECT_EQ(help.status, 0);
      EXPECT_EQ(help.out.rfind("Usage:\n  vdtool " + command + " ", 0), 0u) << help.out;
      EXPECT_EQ(help.out.find("\n  vdtool ", 7), std::string::npos) << help.out;
      // Its lines are the overview's.
      const std::string body = help.out.substr(help.out.find('\n') + 1);
      EXPECT_NE(all.find(body.substr(0, body.find("\n\n"))), std::string::npos) << help.out;
    }
  }
}

TEST(Programs, BadArgumentsWriteNothing) {
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"frobnicate"},
      {"new"},
      {"new", "g", "h"},
      {"new", "g", "--systems", "0"},
      {"new", "g", "--systems", "32768"},
      {"new", "g", "--empires", "32768"},
      {"new", "g", "--players", "32768"},
      {"new", "g", "--fleets", "loud"},
      {"new", "g", "--fleets"},
      {"new", "g", "--dos-names=1"},
      {"new", "g", "--empires", "3", "--players", "4"},
      {"new", "g", "--systems", "3", "--players", "4"},
      {"new", "g", "--players", "-1"},
      {"new", "g", "--seed", "x"},
      {"new", "g", "--seed", "4294967296"},
      {"new", "g", "--systems"},
      {"new", "g", "--systems=12abc"},
      {"new", "g", "--colour"},
  };
  for (const auto& args : cases) {
    std::string shown;
    for (const auto& a : args) shown += a + " ";
    SCOPED_TRACE(shown);
    TempDir tmp;
    const auto result = RunProgram(VDTOOL_PATH, args, tmp.Path());
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find("Try 'vdtool --help'."), std::string::npos) << result.err;
    EXPECT_TRUE(test::Snapshot(tmp.Path()).empty());
    EXPECT_FALSE(std::filesystem::exists(tmp / "g"));
  }
}

TEST(Programs, NewRefusesAnExistingGameAndKeepsIt) {
  TempDir tmp;
  ASSERT_EQ(RunProgram(VDTOOL_PATH, {"new", "game", "--seed=1"}, tmp.Path()).status, 0);
  const auto before = test::Snapshot(tmp.Path());
  const auto again = RunProgram(VDTOOL_PATH, {"new", "game", "--seed=2"}, tmp.Path());
  EXPECT_EQ(again.status, 1);
  EXPECT_NE(again.err.find("already holds a game"), std::string::npos) << again.err;
  EXPECT_EQ(test::Snapshot(tmp.Path()), before);
}

// A wrong path (an empty directory, or one with only the configuration and the news) is no
// empty galaxy: one line, exit 1, and no page or table that could replace a published one.
TEST(Programs, ADirectoryWithoutAGameIsOneLineAndExitOne) {
  TempDir tmp;
  std::filesystem::create_directory(tmp / "empty");
  std::filesystem::create_directory(tmp / "config-only");
  ASSERT_EQ(RunProgram(VDTOOL_PATH, {"new", "game", "--seed", "5"}, tmp.Path()).status, 0);
  for (const char* name : {"vorandia.cfg", "Date.Vda", "Message.Vda"}) {
    std::filesystem::copy_file(tmp / "game/" + name, tmp / "config-only/" + name);
  }
  const std::vector<std::vector<std::string>> commands = {{"show"},
                                                          {"show", "systems", "--json"},
                                                          {"standings"},
                                                          {"standings", "--html"},
                                                          {"standings", "--json"},
                                                          {"check"},
                                                          {"rehearse"},
                                                          {"rehearse", "--json"}};
  for (const char* dir : {"empty", "config-only"}) {
    for (std::vector<std::string> args : commands) {
      args.insert(args.begin() + 1, dir);
      SCOPED_TRACE(testing::PrintToString(args));
      const auto before = test::Snapshot(tmp / dir);
      const auto result = RunProgram(VDTOOL_PATH, args, tmp.Path());
      EXPECT_EQ(result.status, 1);
      EXPECT_EQ(result.out, "");
      EXPECT_EQ(result.err, "vdtool: no game in " + std::string(dir) +
                                ": none of Empire.vda, Planet.vda and Squadron.vda is there\n");
      EXPECT_EQ(test::Snapshot(tmp / dir), before);
    }
  }
  // One record file, in the door's upper case, is a game: check names what is missing.
  std::filesystem::rename(tmp / "game/Planet.vda", tmp / "config-only/PLANET.VDA");
  const auto checked = RunProgram(VDTOOL_PATH, {"check", "config-only"}, tmp.Path());
  EXPECT_EQ(checked.err, "");
  EXPECT_NE(checked.out.find("warning: Empire.vda: missing"), std::string::npos) << checked.out;
}

}  // namespace
}  // namespace vd
