// SPDX-License-Identifier: MIT
// Tests of reading the configuration and of the run's start-up checks.
#include "game/config.h"

#include <gtest/gtest.h>

#include "platform/failure.h"
#include "platform/memory_fs.h"

namespace vd {
namespace {

std::string Lines(std::initializer_list<const char*> lines, const char* end = "\r\n") {
  std::string bytes;
  for (const char* line : lines) bytes += std::string(line) + end;
  return bytes;
}

std::string FailureOf(Fs& fs, const std::string& tail) {
  try {
    ReadConfig(fs, tail);
  } catch (const Failure& failure) {
    return failure.Text();
  }
  return "(no failure)";
}

TEST(Config, ReadsTheTenLines) {
  const Config c = ParseConfig(Lines(
      {"Vorandia", "Sysop", "x", "y", "3", "20", " 4", "1", "bull.txt", "C:\\BBS\\bull.ans"}));
  EXPECT_EQ(c.numSystems, 20.0f);
  EXPECT_EQ(c.numEmpires, 4.0f);
  EXPECT_EQ(c.colourSwitch, 1);
  EXPECT_EQ(c.plainName, "bull.txt");
  EXPECT_EQ(c.ansiName, "C:\\BBS\\bull.ans");
}

TEST(Config, UnixLineEndsReadTheSame) {
  const auto lines = {"a", "b", "c", "d", "1", "12.5", "3", "0", "", "bull.ans"};
  const Config dos = ParseConfig(Lines(lines));
  const Config unix = ParseConfig(Lines(lines, "\n"));
  EXPECT_EQ(unix.numSystems, dos.numSystems);
  EXPECT_EQ(unix.numEmpires, dos.numEmpires);
  EXPECT_EQ(unix.colourSwitch, dos.colourSwitch);
  EXPECT_EQ(unix.plainName, "");
  EXPECT_EQ(unix.ansiName, "bull.ans");
}

// Edited on two systems: some lines end in CR LF, some in LF, one in a lone CR. Each line end
// counts, so it reads as its ten lines, as the same file with CR LF everywhere.
TEST(Config, MixedLineEndsReadAsTheTenLines) {
  const std::string crlf = Lines({"Vorandia", "Sysop", "Board", "Notes", "1", "20", "4", "1",
                                  "bulletins/vdbull.txt", "bulletins/vdbull.ans"});
  const std::string mixed =
      "Vorandia\r\nSysop\nBoard\r\nNotes\n1\r20\n4\r\n1\nbulletins/vdbull.txt\n"
      "bulletins/vdbull.ans\r\n";
  for (const std::string& bytes : {crlf, mixed}) {
    SCOPED_TRACE(testing::PrintToString(bytes));
    const Config c = ParseConfig(bytes);
    EXPECT_EQ(c.numSystems, 20.0f);
    EXPECT_EQ(c.numEmpires, 4.0f);
    EXPECT_EQ(c.colourSwitch, 1);
    EXPECT_EQ(c.plainName, "bulletins/vdbull.txt");
    EXPECT_EQ(c.ansiName, "bulletins/vdbull.ans");
  }
}

TEST(Config, CommentAfterANumberShiftsTheLaterLines) {
  const Config c =
      ParseConfig(Lines({"a", "b", "c", "d", "1", "20", "4 empires", "1", "bull.txt", "bull.ans"}));
  EXPECT_EQ(c.numEmpires, 4.0f);
  EXPECT_EQ(c.colourSwitch, 0);  // "empires" read as the colour switch
  EXPECT_EQ(c.plainName, "1");
  EXPECT_EQ(c.ansiName, "bull.txt");
}

TEST(Config, ColourSwitchRoundsHalvesToEven) {
  EXPECT_EQ(ParseConfig(Lines({"", "", "", "", "0", "1", "1", "2.5", "", ""})).colourSwitch, 2);
  EXPECT_EQ(ParseConfig(Lines({"", "", "", "", "0", "1", "1", "0.5", "", ""})).colourSwitch, 0);
}

TEST(Config, FailuresOfTheCommandLineAndTheFile) {
  MemoryFs fs;
  fs.AddDirectory("game");
  fs.AddFile("game/vd.cfg", Lines({"a", "b", "c", "d", "1", "2", "3", "1", "", ""}));
  fs.AddFile("short.cfg", Lines({"a", "b", "c", "d", "1", "2", "3", "1", ""}));
  EXPECT_EQ(FailureOf(fs, ""), "Bad file name or number");
  EXPECT_EQ(FailureOf(fs, "   "), "Bad file name or number");
  EXPECT_EQ(FailureOf(fs, "missing.cfg"), "File not found");
  EXPECT_EQ(FailureOf(fs, "nodir/vd.cfg"), "Path not found");
  EXPECT_EQ(FailureOf(fs, "short.cfg"), "Input past end of file");
  EXPECT_EQ(FailureOf(fs, "  game\\vd.cfg"), "(no failure)");  // upper-cased, any case matches
  EXPECT_EQ(ReadConfig(fs, "game/VD.cfg").numEmpires, 3.0f);
}

// The failure CheckConfigForRun raises, as "<text> at <place>", or "(no failure)".
std::string StartUpFailure(Fs& fs, const Config& config, const std::string& configPath) {
  try {
    CheckConfigForRun(fs, config, configPath);
  } catch (const Failure& failure) {
    return failure.Text() + " at " + failure.Place();
  }
  return "(no failure)";
}

TEST(Config, CountsNoRecordNumberReachesStopTheRunAtStartUp) {
  struct Case {
    const char* systems;
    const char* empires;
    std::string expected;
  };
  const Case cases[] = {
      {"32767", "32767", "(no failure)"},
      {"0", "1", "(no failure)"},
      {"-1e39", "1", "(no failure)"},  // no system at all
      {"32767.5", "1", "Overflow at ReadConfig, line 6"},
      {"32768", "1", "Overflow at ReadConfig, line 6"},
      {"16777217", "1", "Overflow at ReadConfig, line 6"},  // a single stops counting at 2^24
      {"99999999999", "1", "Overflow at ReadConfig, line 6"},
      {"1e39", "1", "Overflow at ReadConfig, line 6"},  // infinity as a single
      {"20", "32768", "Overflow at ReadConfig, line 7"},
      {"20", "1e39", "Overflow at ReadConfig, line 7"},
      {"1e39", "1e39", "Overflow at ReadConfig, line 6"},
  };
  MemoryFs fs;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.systems) + " systems, " + c.empires + " empires");
    const Config config =
        ParseConfig(Lines({"a", "b", "c", "d", "1", c.systems, c.empires, "0", "b.txt", "b.ans"}));
    EXPECT_EQ(StartUpFailure(fs, config, "vd.cfg"), c.expected);
  }
}

TEST(Config, ABulletinMayNotOverwriteAGameFileTheConfigurationOrTheJournal) {
  MemoryFs fs;
  for (const char* name :
       {"Empire.vda", "Planet.vda", "Squadron.vda", "Date.Vda", "Today.Vda", "Yesterdy.Vda"}) {
    fs.AddFile(name, "x");
  }
  // Message.Vda is still to be created; the run would create it under this name.
  fs.AddDirectory("bulletins");
  fs.AddFile("bulletins/vd.cfg", "x");
  struct Case {
    std::string plain;
    std::string ansi;
    std::string expected;
  };
  const Case cases[] = {
      {"bull.txt", "bulletins/bull.ans", "(no failure)"},
      {"", "", "(no failure)"},
      {"bulletins/Empire.vda", "nodir/Empire.vda", "(no failure)"},  // other directories
      {"EMPIRE.VDA", "",
       "Bad file name at ReadConfig, line 9, EMPIRE.VDA is the game's Empire.vda"},
      {"bull.txt", "./yesterdy.vda",
       "Bad file name at ReadConfig, line 10, ./yesterdy.vda is the game's Yesterdy.Vda"},
      {"MESSAGE.VDA", "",
       "Bad file name at ReadConfig, line 9, MESSAGE.VDA is the game's Message.Vda"},
      {"bulletins\\VD.CFG", "",
       "Bad file name at ReadConfig, line 9, bulletins\\VD.CFG is the game's vd.cfg"},
      {"", "VDNIGHT.JOURNAL",
       "Bad file name at ReadConfig, line 10, VDNIGHT.JOURNAL is the game's vdnight.journal"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.plain + " / " + c.ansi);
    Config config;
    config.numSystems = 2;
    config.numEmpires = 2;
    config.plainName = c.plain;
    config.ansiName = c.ansi;
    EXPECT_EQ(StartUpFailure(fs, config, "bulletins/vd.cfg"), c.expected);
  }
}

}  // namespace
}  // namespace vd
