// SPDX-License-Identifier: MIT
// The chart's score axis: the step, the range and the labels' text.
#include "tool/writers/chart_axis.h"

#include <algorithm>
#include <cstdio>

namespace vd {

namespace {

int64_t FloorTo(int64_t v, int64_t step) {
  const int64_t q = v / step;
  return (v % step != 0 && v < 0 ? q - 1 : q) * step;
}

int64_t CeilTo(int64_t v, int64_t step) { return -FloorTo(-v, step); }

// The smallest step of 1, 2 or 5 times a power of ten that covers `span` in at most six steps.
int64_t StepFor(int64_t span) {
  for (int64_t power = 1;; power *= 10) {
    for (const int64_t m : {1, 2, 5}) {
      const int64_t step = m * power;
      if (step * 6 >= span) return step;
    }
  }
}

// The value in as few characters as the step allows: every label of an axis in one unit, with
// the decimals the step needs, so two labels never read the same.
std::string TickText(int64_t value, int64_t step, int64_t largest) {
  char text[32];
  const auto v = static_cast<double>(value);
  if (largest >= 1000000 && step >= 10000) {
    std::snprintf(text, sizeof text,
                  step >= 1000000  ? "%.0fM"
                  : step >= 100000 ? "%.1fM"
                                   : "%.2fM",
                  v / 1e6);
  } else if (largest >= 10000 && step >= 10) {
    std::snprintf(text, sizeof text,
                  step >= 1000  ? "%.0fk"
                  : step >= 100 ? "%.1fk"
                                : "%.2fk",
                  v / 1e3);
  } else {
    std::snprintf(text, sizeof text, "%lld", static_cast<long long>(value));
  }
  return text;
}

}  // namespace

std::vector<AxisTick> ScoreAxis(int64_t low, int64_t high) {
  if (high < low) std::swap(low, high);
  // One value: a step either side of it, so the line sits in the middle.
  const int64_t span = high > low ? high - low : std::max<int64_t>(1, std::max(high, -low) / 10);
  if (high == low) {
    low -= span;
    high += span;
  }
  // Near 0 (within a third of the range), the axis starts at 0, where a reader expects it.
  if (low > 0 && low * 3 < high - low) low = 0;
  if (high < 0 && -high * 3 < high - low) high = 0;
  // At least three labels (a step that fits the span in two), at most seven.
  int64_t step = StepFor(std::max<int64_t>(1, (high - low) / 3));
  int64_t first = FloorTo(low, step), last = CeilTo(high, step);
  while ((last - first) / step > 6) {
    step = StepFor(step * 6 + 1);
    first = FloorTo(low, step);
    last = CeilTo(high, step);
  }
  const int64_t largest = std::max(last, -first);
  std::vector<AxisTick> ticks;
  for (int64_t v = first; v <= last; v += step) ticks.push_back({v, TickText(v, step, largest)});
  return ticks;
}

}  // namespace vd
