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

}  // namespace
}  // namespace vd
