// SPDX-License-Identifier: MIT
// Tests of the consoles.
#include "platform/console.h"

#include <gtest/gtest.h>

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
