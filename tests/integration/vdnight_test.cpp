// SPDX-License-Identifier: MIT
// Tests of the built vdnight in a game directory: files, status, ownership.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "game/records.h"
#include "support/game_builder.h"
#include "support/test_support.h"
#include "text/text_functions.h"

namespace vd {
namespace {

using test::GameBuilder;
using test::ReadFile;
using test::RunProgram;
using test::Snapshot;
using test::TempDir;
using test::WriteFile;

std::string Config(const std::string& systems, const std::string& empires,
                   const std::string& colour = "1", const std::string& plain = "bull.txt",
                   const std::string& ansi = "bull.ans") {
  return "Vorandia\r\nSysop\r\nBoard\r\nNotes\r\n1\r\n" + systems + "\r\n" + empires + "\r\n" +
         colour + "\r\n" + plain + "\r\n" + ansi + "\r\n";
}

const char* const kQuietMonth =
    "Running Vorandia Maintenance Program\n"
    "\n"
    "Changing date\n"
    "Calculating Production\n"
    "Calculating System Populations\n"
    "Updating Happenings File\n"
    "Moving Squadrons\n"
    "Checking for eliminated players\n"
    "Updating Empire Stats\n"
    "Calculating Score's\n"
    "Making Bulletins\n"
    "Done!\n"
    "\n";

TEST(Vdnight, QuietMonthConsoleIsExact) {
  TempDir dir;
  GameBuilder::Quiet().WriteTo(dir.Path());
  const auto result = RunProgram(VDNIGHT_PATH, {"vd.cfg"}, dir.Path());
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, kQuietMonth);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(ReadFile(dir / "Date.Vda"), (GameDate{4, 100, 3}.Encode()));
  EXPECT_FALSE(test::FileExists(dir / "vdnight.journal"));
}

TEST(Vdnight, ColourSwitchOffGivesTheSameText) {
  TempDir dir;
  GameBuilder::Quiet().WriteTo(dir.Path());
  WriteFile(dir / "vd.cfg", Config("2", "2", "0"));
  const auto result = RunProgram(VDNIGHT_PATH, {"vd.cfg"}, dir.Path());
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, kQuietMonth);
}

TEST(Vdnight, UnusedBytesSurviveAFullRun) {
  TempDir dir;
  GameBuilder::Quiet().WriteTo(dir.Path());
  const std::string empiresBefore = ReadFile(dir / "Empire.vda");
  const std::string planetsBefore = ReadFile(dir / "Planet.vda");
  ASSERT_EQ(RunProgram(VDNIGHT_PATH, {"vd.cfg"}, dir.Path()).status, 0);
  const std::string empires = ReadFile(dir / "Empire.vda");
  const std::string planets = ReadFile(dir / "Planet.vda");
  ASSERT_EQ(empires.size(), empiresBefore.size());
  ASSERT_EQ(planets.size(), planetsBefore.size());
  for (size_t e = 0; e < 2; ++e) EXPECT_EQ(empires[e * 104 + 103], empiresBefore[e * 104 + 103]);
  for (size_t s = 0; s < 2; ++s) {
    EXPECT_EQ(planets.substr(s * 66, 24), planetsBefore.substr(s * 66, 24));
  }
}

TEST(Vdnight, CommandLineIsUpperCasedAndFoundInAnyCase) {
  TempDir dir;
  GameBuilder::Quiet().WriteTo(dir.Path());
  const auto result = RunProgram(VDNIGHT_PATH, {"vd.cfg"}, dir.Path());
  ASSERT_EQ(result.status, 0);  // the program looks for VD.CFG and finds vd.cfg
}

TEST(Vdnight, StartUpFailuresTouchNothing) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::string config;
    std::string err;
  };
  const Case cases[] = {
      {"no argument",
       {},
       Config("2", "2"),
       "Bad file name or number in module VDNIGHT at address ReadConfig\n"},
      {"missing file",
       {"nothere.cfg"},
       Config("2", "2"),
       "File not found in module VDNIGHT at address ReadConfig, NOTHERE.CFG\n"},
      {"fewer than ten lines",
       {"vd.cfg"},
       "a\r\nb\r\nc\r\nd\r\n1\r\n2\r\n2\r\n1\r\nbull.txt\r\n",
       "Input past end of file in module VDNIGHT at address ReadConfig\n"},
      {"empire count 0",
       {"vd.cfg"},
       Config("2", "0"),
       "Subscript out of range in module VDNIGHT at address start-up\n"},
      {"empire count rounds to 0",
       {"vd.cfg"},
       Config("2", "0.5"),
       "Subscript out of range in module VDNIGHT at address start-up\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    GameBuilder::Quiet().WriteTo(dir.Path());
    WriteFile(dir / "vd.cfg", c.config);
    const auto before = Snapshot(dir.Path());
    const auto result = RunProgram(VDNIGHT_PATH, c.args, dir.Path());
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(Snapshot(dir.Path()), before);
  }
}

TEST(Vdnight, FailureMidRunLeavesTheGameAsItWas) {
  struct Case {
    const char* what;
    std::function<void(const TempDir&)> spoil;
    std::string errStart;
  };
  const Case cases[] = {
      {"squadron due at system 0",
       [](const TempDir& dir) {
         Squadron squadron;
         squadron.owner = 1;
         squadron.distance = 1;
         squadron.speed = 1;
         squadron.ships[1] = 3;
         WriteFile(dir / "Squadron.vda", std::string(20 * 4, '\0') + squadron.Encode());
       },
       "Bad record number in module VDNIGHT at address MoveSquadrons, slot 5"},
      {"bulletin in a missing directory",
       [](const TempDir& dir) {
         WriteFile(dir / "vd.cfg", Config("2", "2", "1", "nodir/bull.txt", "bull.ans"));
       },
       "Path not found in module VDNIGHT at address "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    GameBuilder::Quiet().WriteTo(dir.Path());
    WriteFile(dir / "Today.Vda", "March 100 \r\n~~~\r\n");
    c.spoil(dir);
    const auto before = Snapshot(dir.Path());
    const auto result = RunProgram(VDNIGHT_PATH, {"vd.cfg"}, dir.Path());
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err.rfind(c.errStart, 0), 0u) << result.err;
    EXPECT_EQ(Snapshot(dir.Path()), before);
  }
}

// A board's log takes both streams in one file (cron's `>night.log 2>&1`): the console lines
// the run printed come first, and the failure line last.
TEST(Vdnight, FailureLineFollowsTheConsoleInOneLog) {
  TempDir dir;
  GameBuilder::Quiet().WriteTo(dir.Path());
  Squadron squadron;
  squadron.owner = 1;
  squadron.distance = 1;
  squadron.speed = 1;
  WriteFile(dir / "Squadron.vda", squadron.Encode());
  test::ProgramLimits oneLog;
  oneLog.errorIntoOutput = true;
  const auto result = RunProgram(VDNIGHT_PATH, {"vd.cfg"}, dir.Path(), oneLog);
  EXPECT_EQ(result.status, 1);
  const std::string failure =
      "Bad record number in module VDNIGHT at address MoveSquadrons, slot 1\n";
  ASSERT_GE(result.out.size(), failure.size()) << result.out;
  EXPECT_EQ(result.out.substr(result.out.size() - failure.size()), failure) << result.out;
  EXPECT_NE(result.out.find("Moving Squadrons\n"), std::string::npos) << result.out;
}

TEST(Vdnight, SecondRunOnABusyGameIsRefused) {
  TempDir dir;
  GameBuilder::Quiet().WriteTo(dir.Path());
  const auto before = Snapshot(dir.Path());
  const int fd = open(dir.Path().c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
  const auto result = RunProgram(VDNIGHT_PATH, {"vd.cfg"}, dir.Path());
  close(fd);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err.rfind("Permission denied in module VDNIGHT at address game directory", 0),
            0u)
      << result.err;
  EXPECT_EQ(Snapshot(dir.Path()), before);
}

TEST(Vdnight, JournalLeftByACrashIsRolledBackFirst) {
  TempDir dir;
  GameBuilder::Quiet().WriteTo(dir.Path());
  const std::string date = ReadFile(dir / "Date.Vda");
  ASSERT_EQ(RunProgram(VDNIGHT_PATH, {"vd.cfg"}, dir.Path()).status, 0);
  // Journal of a commit that died after writing Date.Vda: the next run undoes it first.
  std::string journal = "VDNIGHT JOURNAL 1\n";
  auto u64 = [&journal](uint64_t v) {
    for (int i = 0; i < 8; ++i) journal.push_back(static_cast<char>(v >> (8 * i)));
  };
  u64(1);
  u64(8);
  journal += "Date.Vda";
  journal.push_back('\1');
  u64(date.size());
  journal += date;
  journal += "END";
  uint64_t h = 1469598103934665603ull;
  for (const char c : journal) h = (h ^ static_cast<uint8_t>(c)) * 1099511628211ull;
  u64(h);
  WriteFile(dir / "vdnight.journal", journal);
  ASSERT_EQ(RunProgram(VDNIGHT_PATH, {"vd.cfg"}, dir.Path()).status, 0);
  EXPECT_EQ(ReadFile(dir / "Date.Vda"), (GameDate{4, 100, 3}.Encode()));
  EXPECT_FALSE(test::FileExists(dir / "vdnight.journal"));
}

// Started outside the game directory (the configuration named by its full path), vdnight used
// to make a new, empty game there and say "Done!". Now it stops where the DOS program opened
// Empire.vda, creating nothing; a sysop at a terminal is told what to do.
TEST(Vdnight, InADirectoryWithoutAGameItStopsAndCreatesNothing) {
  TempDir tmp;
  std::filesystem::create_directory(tmp / "game");
  GameBuilder::Quiet().WriteTo(tmp / "game");
  const std::string config = tmp / "game/vd.cfg";
  const std::string line = "File not found in module VDNIGHT at address Empire.vda\n";
  const std::string hint =
      "The game directory must be the current directory: cd to it, then run vdnight\n"
      "with the configuration's name.\n";
  for (const auto& files : std::vector<std::map<std::string, std::string>>{
           {}, {{"notes.txt", "mine"}, {"Date.Vda", ""}, {"TODAY.VDA", ""}}}) {
    TempDir elsewhere;
    for (const auto& [name, bytes] : files) WriteFile(elsewhere / name, bytes);
    const auto run = RunProgram(VDNIGHT_PATH, {config}, elsewhere.Path());
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, line);  // no hint where no one reads it
    EXPECT_EQ(run.out, "Running Vorandia Maintenance Program\n\n");
    EXPECT_EQ(Snapshot(elsewhere.Path()), files);
    const auto shown =
        test::RunOnTerminal(VDNIGHT_PATH, {config}, elsewhere.Path(), /*keyboard=*/false);
    EXPECT_EQ(shown.status, 1);
    EXPECT_NE(shown.out.find(line + hint), std::string::npos) << shown.out;
    EXPECT_EQ(Snapshot(elsewhere.Path()), files);
  }
}

// One record file in any letter case is a game, if a damaged one: the run goes on as it
// always did and makes the missing files.
TEST(Vdnight, AGameMissingSomeRecordFilesStillRuns) {
  TempDir full;
  GameBuilder::Quiet().WriteTo(full.Path());
  TempDir dir;
  WriteFile(dir / "vd.cfg", ReadFile(full / "vd.cfg"));
  WriteFile(dir / "planet.vda", ReadFile(full / "Planet.vda"));
  const auto run = RunProgram(VDNIGHT_PATH, {"vd.cfg"}, dir.Path());
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(test::FileExists(dir / "Empire.vda"));
  EXPECT_TRUE(test::FileExists(dir / "Squadron.vda"));
}

}  // namespace
}  // namespace vd
