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

// The steps an axis may take, smallest first: 1, 2, 2.5 (from 25 on) and 5 times a power of
// ten. Calls `fits` with each until it says yes.
template <class Fits>
int64_t FirstStep(Fits&& fits) {
  for (int64_t power = 1;; power *= 10) {
    for (const int64_t tenths : {10, 20, 25, 50}) {
      if (tenths == 25 && power == 1) continue;  // 2.5 is no whole step
      const int64_t step = tenths * power / 10;
      if (fits(step)) return step;
    }
  }
}

// The decimals a label needs in `unit` so that every multiple of `step` reads as itself; -1:
// more than two (then the label is the plain number).
int Decimals(int64_t step, int64_t unit) {
  if (step % unit == 0) return 0;
  if (unit >= 10 && step % (unit / 10) == 0) return 1;
  if (unit >= 100 && step % (unit / 100) == 0) return 2;
  return -1;
}

// The value in as few characters as the step allows: every label of an axis in one unit, with
// the decimals the step needs, so two labels never read the same.
std::string TickText(int64_t value, int64_t step, int64_t largest) {
  char text[32];
  const auto v = static_cast<double>(value);
  const int inMillions = Decimals(step, 1000000), inThousands = Decimals(step, 1000);
  if (value == 0) return "0";
  if (largest >= 1000000 && inMillions >= 0) {
    std::snprintf(text, sizeof text, "%.*fM", inMillions, v / 1e6);
  } else if (largest >= 10000 && inThousands >= 0) {
    std::snprintf(text, sizeof text, "%.*fk", inThousands, v / 1e3);
  } else {
    std::snprintf(text, sizeof text, "%lld", static_cast<long long>(value));
  }
  return text;
}

}  // namespace

std::vector<AxisTick> ScoreAxis(int64_t low, int64_t high) {
  if (high < low) std::swap(low, high);
  // One value: a tenth of it either side, so the line sits in the middle.
  const int64_t span = high > low ? high - low : std::max<int64_t>(1, std::max(high, -low) / 10);
  if (high == low) {
    low -= span;
    high += span;
  }
  // Near 0 (within a third of the range), the axis starts at 0, where a reader expects it.
  if (low > 0 && low * 3 < high - low) low = 0;
  if (high < 0 && -high * 3 < high - low) high = 0;
  // The smallest step that spans the data in at most six steps from a whole step below it
  // to one above; at least two steps.
  int64_t first = 0, last = 0;
  const int64_t step = FirstStep([&](int64_t candidate) {
    first = FloorTo(low, candidate);
    last = CeilTo(high, candidate);
    return (last - first) / candidate <= 6;
  });
  if (last - first < 2 * step) last = first + 2 * step;
  const int64_t largest = std::max(last, -first);
  std::vector<AxisTick> ticks;
  for (int64_t v = first; v <= last; v += step) ticks.push_back({v, TickText(v, step, largest)});
  return ticks;
}

}  // namespace vd
