// SPDX-License-Identifier: MIT
// Tests of the progress line.
#include "tool/writers/progress.h"

#include <gtest/gtest.h>
#include <stdio.h>  // flockfile

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

namespace vd {
namespace {

using namespace std::chrono_literals;

// What the stream holds so far; the line's thread cannot write in the middle of the reading.
std::string Written(std::FILE* file) {
  flockfile(file);
  std::fflush(file);
  std::string bytes;
  std::rewind(file);
  for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) bytes += static_cast<char>(c);
  funlockfile(file);
  return bytes;
}

// Past its delay, the line names the latest step and the seconds so far, rewritten in place,
// and Finish erases it; before its delay nothing is written at all.
TEST(ProgressLine, ShowsTheStepOnlyOnceTheWorkTakesLongerThanItsDelay) {
  std::FILE* shown = std::tmpfile();
  ASSERT_NE(shown, nullptr);
  // The line is redrawn a few times a second, so on a slow host the first drawing may still
  // name the first step; a later one names the latest.
  const std::string latest = "\rvdtool: rehearsing month 1 of 2 (";
  {
    TerminalProgressLine progress(shown, 0ms);
    progress.Step("reading the game");
    progress.Step("rehearsing month 1 of 2");
    for (int i = 0; i < 1000 && Written(shown).find(latest) == std::string::npos; ++i) {
      std::this_thread::sleep_for(10ms);
    }
    progress.Finish();
    progress.Step("too late");
  }
  const std::string bytes = Written(shown);
  EXPECT_EQ(bytes.rfind("\rvdtool: ", 0), 0u) << bytes;
  EXPECT_NE(bytes.find(latest), std::string::npos) << bytes;
  EXPECT_NE(bytes.find(" s)\x1b[K"), std::string::npos) << bytes;
  // Before the first step there is nothing to name, so no line is drawn without one.
  EXPECT_EQ(bytes.find("vdtool:  ("), std::string::npos) << bytes;
  EXPECT_EQ(bytes.substr(bytes.size() - 4), "\r\x1b[K");
  EXPECT_EQ(bytes.find("too late"), std::string::npos);
  std::fclose(shown);

  std::FILE* quiet = std::tmpfile();
  ASSERT_NE(quiet, nullptr);
  {
    TerminalProgressLine progress(quiet, 1h);
    progress.Step("making the galaxy");
  }
  EXPECT_EQ(Written(quiet), "");
  std::fclose(quiet);
}

}  // namespace
}  // namespace vd
