// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>

namespace vd {

// Seconds since local midnight.
long SecondsSinceMidnight();

// A seed for the run's random source taken from the clock: the seconds since midnight mixed
// with the sub-second time, so that two runs within one second still draw differently.
uint32_t ClockSeed();

// The time a wait is measured on and spent in, given to the code that waits.
class WaitClock {
 public:
  virtual ~WaitClock() = default;
  // A steady time: it never goes back.
  virtual std::chrono::milliseconds Now() = 0;
  virtual void Wait(std::chrono::milliseconds time) = 0;
};

// The host's steady clock; Wait sleeps.
std::unique_ptr<WaitClock> MakeHostWaitClock();

// The time a thread that repeats its work waits on, and how another thread ends those waits for
// good: once stopped, every wait, the one under way and any later one, ends at once.
class StoppableClock {
 public:
  virtual ~StoppableClock() = default;
  // A steady time: it never goes back.
  virtual std::chrono::milliseconds Now() = 0;
  // Waits until Now() reaches `time`: true then, false when stopped.
  virtual bool WaitUntil(std::chrono::milliseconds time) = 0;
  virtual void Stop() = 0;
};

// The host's steady clock; WaitUntil sleeps until then or until Stop.
std::unique_ptr<StoppableClock> MakeHostStoppableClock();

// Time that passes only by waiting, and at once: for a file system no other process shares (a
// rehearsal's copy in memory) and for tests.
class InstantClock : public WaitClock {
 public:
  std::chrono::milliseconds Now() override { return now_; }
  void Wait(std::chrono::milliseconds time) override { now_ += time; }

 private:
  std::chrono::milliseconds now_{0};
};

}  // namespace vd
