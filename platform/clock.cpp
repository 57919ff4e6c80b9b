// SPDX-License-Identifier: MIT
// The host's clock: seconds since midnight, a seed from the time, the steady clock waits use.
#include "platform/clock.h"

#include <chrono>
#include <condition_variable>
#include <ctime>
#include <mutex>
#include <thread>

namespace vd {

long SecondsSinceMidnight() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local.tm_hour * 3600L + local.tm_min * 60L + local.tm_sec;
}

uint32_t ClockSeed() {
  const auto nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
  return static_cast<uint32_t>(SecondsSinceMidnight()) * 2654435761u ^
         static_cast<uint32_t>(nanos % 1000000000);
}

namespace {

std::chrono::milliseconds SteadyNow() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now().time_since_epoch());
}

class HostWaitClock : public WaitClock {
 public:
  std::chrono::milliseconds Now() override { return SteadyNow(); }
  void Wait(std::chrono::milliseconds time) override { std::this_thread::sleep_for(time); }
};

class HostStoppableClock : public StoppableClock {
 public:
  std::chrono::milliseconds Now() override { return SteadyNow(); }
  bool WaitUntil(std::chrono::milliseconds time) override {
    std::unique_lock<std::mutex> lock(mutex_);
    return !wake_.wait_until(lock, std::chrono::steady_clock::time_point(time),
                             [this] { return stopped_; });
  }
  void Stop() override {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      stopped_ = true;
    }
    wake_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopped_ = false;
};

}  // namespace

std::unique_ptr<WaitClock> MakeHostWaitClock() { return std::make_unique<HostWaitClock>(); }

std::unique_ptr<StoppableClock> MakeHostStoppableClock() {
  return std::make_unique<HostStoppableClock>();
}

}  // namespace vd
