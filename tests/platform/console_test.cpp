// SPDX-License-Identifier: MIT
// Tests of the consoles.
#include "platform/console.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>

#include "platform/failure.h"
#include "support/test_support.h"

namespace vd {
namespace {

std::string Through(bool terminal, const std::function<void(Console&)>& write) {
  test::TempDir dir;
  std::FILE* file = std::fopen((dir / "out").c_str(), "wb");
  {
    StreamConsole console(file, terminal);
    write(console);
  }
  std::fclose(file);
  return test::ReadFile(dir / "out");
}

void Sample(Console& console) {
  console.Clear();
  console.SetColour(12);
  console.TabTo(5);
  console.Write("Battle!");
  console.SetColour(4);
  console.WriteLine(" won");
  console.MoveCursor(10, 15);
  console.Beep();
  console.WriteLine("x");
}

TEST(StreamConsole, PlainOutputIsTheTextAlone) {
  EXPECT_EQ(Through(false, Sample), "    Battle! won\nx\n");
}

// Plain output is gathered in pieces: every byte arrives, in order, and Flush lets another
// writer to the same stream follow what the console wrote.
TEST(StreamConsole, PlainOutputArrivesWholeAndInOrderAroundFlush) {
  test::TempDir dir;
  std::FILE* file = std::fopen((dir / "out").c_str(), "wb");
  std::string expected;
  {
    StreamConsole console(file, false);
    for (int i = 0; i < 20000; ++i) {
      const std::string line = "line " + std::to_string(i);
      console.WriteLine(line);
      expected += line + "\n";
    }
    console.Write("before");
    console.Flush();
    std::fputs("|other|", file);
    console.WriteLine("after");
    expected += "before|other|after\n";
  }
  std::fclose(file);
  EXPECT_TRUE(test::ReadFile(dir / "out") == expected);
}

// A line of parts is the joined line on every console; TabTo pads any width.
TEST(Console, LineOfPartsIsTheJoinedLine) {
  const auto parts = [](Console& console) {
    console.SetColour(4);
    console.TabTo(5);
    console.WriteLine({" System #", " 17", "", " was captured by ", "Name"});
    console.TabTo(70);
    console.Write("|");
    console.WriteLine({});
  };
  const std::string text = "     System # 17 was captured by Name\n" + std::string(69, ' ') + "|\n";
  EXPECT_EQ(Through(false, parts), text);
  EXPECT_EQ(Through(true, parts), "\x1b[22;31m" + text);
  RecordingConsole recording;
  parts(recording);
  EXPECT_EQ(recording.Text(), text);
  EXPECT_EQ(recording.Column(), 1);
}

TEST(StreamConsole, TerminalGetsAnsiColoursCursorAndBell) {
  EXPECT_EQ(Through(true, Sample),
            "\x1b[2J\x1b[H\x1b[1;31m    Battle!\x1b[22;31m won\n\x1b[10;15H\ax\n");
}

TEST(StreamConsole, ResetColourOnceOnATerminalOnly) {
  const auto reset = [](Console& console) {
    console.ResetColour();  // even before any colour: the terminal may hold another's
    Sample(console);
    console.ResetColour();
    console.ResetColour();
  };
  EXPECT_EQ(Through(true, reset),
            "\x1b[0m\x1b[2J\x1b[H\x1b[1;31m    Battle!\x1b[22;31m won\n\x1b[10;15H\ax\n\x1b[0m");
  EXPECT_EQ(Through(false, reset), "    Battle! won\nx\n");
}

// The recording console keeps the text and, in order, every control call; a pause is noted,
// not waited.
TEST(RecordingConsole, LogsEachControlCallAndNotesThePause) {
  RecordingConsole console;
  Sample(console);
  console.Pause(std::chrono::seconds(1));
  EXPECT_EQ(console.Log(),
            "{clear}{colour 12}    Battle!{colour 4} won\n{cursor 10,15}{beep}x\n{pause 1000 ms}");
  EXPECT_EQ(console.Text(), "    Battle! won\nx\n");
}

TEST(Console, TabToAndColumns) {
  RecordingConsole console;
  console.TabTo(5);
  EXPECT_EQ(console.Column(), 5);
  console.Write("abcdef");
  console.TabTo(3);  // already past: a line end, then two blanks
  EXPECT_EQ(console.Text(), "    abcdef\n  ");
  EXPECT_EQ(console.Column(), 3);
  try {
    console.MoveCursor(26, 1);
    FAIL();
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.Text(), "Illegal function call");
  }
}

}  // namespace
}  // namespace vd
