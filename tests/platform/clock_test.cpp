// SPDX-License-Identifier: MIT
// Tests of the host's stoppable clock.
#include "platform/clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace vd {
namespace {

using namespace std::chrono_literals;

// A time already reached is waited for at once; Stop ends the wait under way and every later
// one, even one far off (a clock that missed the Stop would keep the test waiting for an hour).
TEST(StoppableClock, StopEndsTheWaitUnderWayAndEveryLaterOne) {
  const auto clock = MakeHostStoppableClock();
  const auto start = clock->Now();
  EXPECT_TRUE(clock->WaitUntil(start));
  EXPECT_TRUE(clock->WaitUntil(start - 1h));
  EXPECT_GE(clock->Now(), start);

  bool reached = true;
  std::thread waiter([&] { reached = clock->WaitUntil(clock->Now() + 1h); });
  clock->Stop();
  waiter.join();
  EXPECT_FALSE(reached);
  EXPECT_FALSE(clock->WaitUntil(clock->Now() + 1h));
  EXPECT_FALSE(clock->WaitUntil(start));
}

}  // namespace
}  // namespace vd
