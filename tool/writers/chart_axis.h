// SPDX-License-Identifier: MIT
// The score axis of a chart: a range that fits the data, rounded and evenly spaced labels.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vd {

struct AxisTick {
  int64_t value = 0;
  std::string text;  // at most seven characters: 950, 17.2k, 120k, -3.5M, 1000004
};

// The ticks from the lowest to the highest: 3 to 7 of them, a whole step of 1, 2, 2.5 or 5
// times a power of ten apart, the first at or below `low` and the last at or above `high`. The axis
// starts at 0 only when the data come near it; a single value gets a step either side.
std::vector<AxisTick> ScoreAxis(int64_t low, int64_t high);

}  // namespace vd
