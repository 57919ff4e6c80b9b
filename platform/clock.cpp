// SPDX-License-Identifier: MIT
// The host's clock: seconds since midnight and a seed from the time.
#include "platform/clock.h"

#include <chrono>
#include <ctime>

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

}  // namespace vd
