// SPDX-License-Identifier: MIT
// The console is not the game: a console that cannot be written (a pipe whose reader has gone,
// a full device) costs only what the run prints. The month is written, the exit status is 0,
// and standard error, where it still works, says once what was lost.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/game_builder.h"
#include "support/test_support.h"

namespace vd {
namespace {

using Stream = test::ProgramLimits::Stream;
using test::RunProgram;
using test::Snapshot;
using test::TempDir;

// A quiet month prints a few hundred bytes, all written after the commit; a busy one prints
// far more than the console gathers, so its first write comes long before the commit.
void MakeGame(const std::string& dir, bool busy) {
  if (!busy) {
    std::filesystem::create_directory(dir);
    test::GameBuilder::Quiet().WriteTo(dir);
    return;
  }
  const auto made = RunProgram(VDTOOL_PATH,
                               {"new", dir, "--systems", "400", "--empires", "120", "--players",
                                "120", "--fleets", "busy", "--seed", "9"},
                               ".");
  ASSERT_EQ(made.status, 0) << made.err;
}

TEST(ClosedConsole, TheMonthIsWrittenAndTheStatusIsZero) {
  for (const bool busy : {false, true}) {
    TempDir reference;
    MakeGame(reference / "game", busy);
    const std::string config = busy ? "vorandia.cfg" : "vd.cfg";
    TempDir original;
    MakeGame(original / "game", busy);
    const auto expected = RunProgram(VDNIGHT_PATH, {"--seed", "3", config}, reference / "game");
    ASSERT_EQ(expected.status, 0);
    // Busy: several of the console's 64 KB pieces.
    if (busy) {
      ASSERT_GT(expected.out.size(), 200000u);
    }
    const struct {
      Stream output;
      Stream error;
      const char* warning;
    } cases[] = {
        {Stream::kClosedPipe, Stream::kCollected, "Broken pipe"},
        {Stream::kFullDevice, Stream::kCollected, "No space left on device"},
        {Stream::kClosedPipe, Stream::kClosedPipe, nullptr},  // nowhere to warn: status only
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(busy ? "busy" : "quiet") + " month, " +
                   (c.warning ? c.warning : "standard error closed too"));
      TempDir dir;
      std::filesystem::copy(original / "game", dir / "game");
      test::ProgramLimits limits;
      limits.output = c.output;
      limits.error = c.error;
      limits.seconds = 60;
      const auto run = RunProgram(VDNIGHT_PATH, {"--seed", "3", config}, dir / "game", limits);
      EXPECT_EQ(run.status, 0) << run.err;
      if (c.warning != nullptr) {
        EXPECT_EQ(run.err, std::string("VDNIGHT warning: the console could not be written (") +
                               c.warning + "); the month is resolved and written\n");
      }
      EXPECT_EQ(Snapshot(dir / "game"), Snapshot(reference / "game"));
    }
  }
}

// vdtool's output is what it was asked for: a page or a report cut short is no success, and
// the line says so instead of a signal.
TEST(ClosedConsole, VdtoolSaysItsOutputWasLostAndVdconvIsNotKilled) {
  TempDir dir;
  test::GameBuilder::Quiet().WriteTo(dir.Path());
  for (const auto& [stream, reason] : {std::pair{Stream::kClosedPipe, "Broken pipe"},
                                       std::pair{Stream::kFullDevice, "No space left on device"}}) {
    test::ProgramLimits limits;
    limits.output = stream;
    const auto shown =
        RunProgram(VDTOOL_PATH, {"standings", ".", "vd.cfg", "--html"}, dir.Path(), limits);
    EXPECT_EQ(shown.status, 1);
    EXPECT_EQ(shown.err, std::string("vdtool: the output could not be written (") + reason + ")\n");
    const auto usage = RunProgram(VDCONV_PATH, {}, dir.Path(), limits);
    EXPECT_EQ(usage.status, 2);  // the usage screen's status, not a death by signal
  }
}

}  // namespace
}  // namespace vd
