// SPDX-License-Identifier: MIT
// Tests of the progress line.
#include "tool/writers/progress.h"

#include <gtest/gtest.h>
#include <stdio.h>  // flockfile

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>

#include "platform/clock.h"

namespace vd {
namespace {

using namespace std::chrono_literals;

// Time the test moves on by hand. The line's thread waits in it until the test has moved past the
// wait's end, and the test can wait until the thread waits again (by then it has drawn all it
// would), so no step depends on the host's speed and nothing sleeps.
class HandClock : public StoppableClock {
 public:
  explicit HandClock(std::chrono::milliseconds now) : now_(now) {}

  std::chrono::milliseconds Now() override {
    const std::lock_guard<std::mutex> lock(mutex_);
    return now_;
  }
  bool WaitUntil(std::chrono::milliseconds time) override {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!stopped_ && now_ < time) {
      ++waits_;
      until_ = time;
      changed_.notify_all();
      changed_.wait(lock, [&] { return stopped_ || now_ >= time; });
    }
    return !stopped_;
  }
  void Stop() override {
    const std::lock_guard<std::mutex> lock(mutex_);
    stopped_ = true;
    changed_.notify_all();
  }

  void Advance(std::chrono::milliseconds time) {
    const std::lock_guard<std::mutex> lock(mutex_);
    now_ += time;
    changed_.notify_all();
  }
  // Until the thread is in a wait it has not been seen in yet: where that wait ends. A line that
  // never waits again fails the test (-1 ms) after a while instead of hanging it; a sound one
  // is back in its wait at once.
  std::chrono::milliseconds NextWait() {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!changed_.wait_for(lock, 10s, [&] { return waits_ > seen_; })) return -1ms;
    seen_ = waits_;
    return until_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::chrono::milliseconds now_;
  std::chrono::milliseconds until_{0};
  int waits_ = 0;
  int seen_ = 0;
  bool stopped_ = false;
};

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

// Past its delay, the line names the latest step and the whole seconds since the line began,
// rewritten in place four times a second, and Finish erases it; before its delay nothing is
// written at all, nor after Finish.
TEST(ProgressLine, ShowsTheLatestStepOnlyOnceTheWorkTakesLongerThanItsDelay) {
  std::FILE* shown = std::tmpfile();
  ASSERT_NE(shown, nullptr);
  auto owned = std::make_unique<HandClock>(7000ms);
  HandClock& clock = *owned;
  const std::string first = "\rvdtool: rehearsing month 1 of 2 (1 s)\x1b[K";
  const std::string second = "\rvdtool: rehearsing month 2 of 2 (2 s)\x1b[K";
  {
    TerminalProgressLine progress(shown, 1000ms, std::move(owned));
    EXPECT_EQ(clock.NextWait(), 8000ms);
    progress.Step("reading the game");
    progress.Step("rehearsing month 1 of 2");
    clock.Advance(999ms);
    EXPECT_EQ(Written(shown), "");
    clock.Advance(1ms);
    EXPECT_EQ(clock.NextWait(), 8250ms);
    EXPECT_EQ(Written(shown), first);

    progress.Step("rehearsing month 2 of 2");
    clock.Advance(1250ms);
    EXPECT_EQ(clock.NextWait(), 9500ms);
    EXPECT_EQ(Written(shown), first + second);

    progress.Finish();
    EXPECT_EQ(Written(shown), first + second + "\r\x1b[K");
    progress.Step("too late");
  }
  EXPECT_EQ(Written(shown), first + second + "\r\x1b[K");
  std::fclose(shown);
}

// Before the first step there is nothing to name, so no line is drawn, nor erased, without one.
TEST(ProgressLine, DrawsNothingUntilTheFirstStepIsNamed) {
  std::FILE* shown = std::tmpfile();
  ASSERT_NE(shown, nullptr);
  auto owned = std::make_unique<HandClock>(0ms);
  HandClock& clock = *owned;
  {
    TerminalProgressLine progress(shown, 0ms, std::move(owned));
    EXPECT_EQ(clock.NextWait(), 250ms);
    EXPECT_EQ(Written(shown), "");
    progress.Step("making the galaxy");
    clock.Advance(250ms);
    EXPECT_EQ(clock.NextWait(), 500ms);
    EXPECT_EQ(Written(shown), "\rvdtool: making the galaxy (0 s)\x1b[K");
  }
  EXPECT_EQ(Written(shown), "\rvdtool: making the galaxy (0 s)\x1b[K\r\x1b[K");
  std::fclose(shown);

  std::FILE* quiet = std::tmpfile();
  ASSERT_NE(quiet, nullptr);
  auto idle = std::make_unique<HandClock>(0ms);
  HandClock& idleClock = *idle;
  {
    TerminalProgressLine progress(quiet, 0ms, std::move(idle));
    EXPECT_EQ(idleClock.NextWait(), 250ms);
  }
  EXPECT_EQ(Written(quiet), "");
  std::fclose(quiet);
}

// A command that ends before the delay leaves no trace.
TEST(ProgressLine, WritesNothingWhenTheWorkEndsBeforeItsDelay) {
  std::FILE* quiet = std::tmpfile();
  ASSERT_NE(quiet, nullptr);
  auto owned = std::make_unique<HandClock>(0ms);
  HandClock& clock = *owned;
  {
    TerminalProgressLine progress(quiet, 1h, std::move(owned));
    progress.Step("making the galaxy");
    EXPECT_EQ(clock.NextWait(), 1h);
  }
  EXPECT_EQ(Written(quiet), "");
  std::fclose(quiet);
}

}  // namespace
}  // namespace vd
