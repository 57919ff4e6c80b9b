// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

namespace vd {

// Seconds since local midnight.
long SecondsSinceMidnight();

// A seed for the run's random source taken from the clock: the seconds since midnight mixed
// with the sub-second time, so that two runs within one second still draw differently.
uint32_t ClockSeed();

}  // namespace vd
