// SPDX-License-Identifier: MIT
// The chart's score axis over a spread of data: fits the data, rounded even steps, labels that
// read back as their values and fit beside the axis.
#include "tool/writers/chart_axis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace vd {
namespace {

// A label read back: 17.2k as 17200, -3.5M as -3500000.
double ValueOf(const std::string& text) {
  double v = std::stod(text);
  if (text.back() == 'k') v *= 1e3;
  if (text.back() == 'M') v *= 1e6;
  return v;
}

TEST(ChartAxis, FitsEveryRangeWithRoundEvenLabels) {
  struct Case {
    const char* name;
    int64_t low, high;
    bool fromZero;  // the axis should reach 0
  };
  const Case cases[] = {
      {"a close race of the top ten", 17208, 18709, false},
      {"a single month of one empire", 16667, 16667, false},
      {"a single value of 0", 0, 0, true},
      {"a single small value", 3, 3, false},
      {"a young game", 0, 950, true},
      {"the whole field", 12, 120000, true},
      {"a near tie", 1000000, 1000004, false},
      {"the formats' largest scores", 2000000000, 2147483647, false},
      {"negative scores", -35000, -1200, true},
      {"either side of 0", -500, 2500, true},
      {"far from 0", 4100000, 5300000, false},
      {"a year of the demo galaxy", 5300, 16251, false},
      {"a step of 2.5 thousand", 1000, 13800, true},
      {"one apart", 0, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<AxisTick> ticks = ScoreAxis(c.low, c.high);
    ASSERT_GE(ticks.size(), 3u);
    ASSERT_LE(ticks.size(), 7u);
    EXPECT_LE(ticks.front().value, c.low);
    EXPECT_GE(ticks.back().value, c.high);
    std::string all;
    for (const AxisTick& t : ticks) all += t.text + " ";
    SCOPED_TRACE(all);
    EXPECT_EQ(ticks.front().value <= 0 && ticks.back().value >= 0, c.fromZero);
    // Evenly spaced, a step of 1, 2, 2.5 or 5 times a power of ten, every label on a whole
    // step.
    const int64_t step = ticks[1].value - ticks[0].value;
    int64_t mantissa = step;
    while (mantissa % 10 == 0) mantissa /= 10;
    EXPECT_TRUE(mantissa == 1 || mantissa == 2 || mantissa == 5 || (mantissa == 25 && step >= 25))
        << step;
    std::set<std::string> texts;
    for (size_t i = 0; i < ticks.size(); ++i) {
      SCOPED_TRACE(ticks[i].text);
      if (i > 0) {
        EXPECT_EQ(ticks[i].value - ticks[i - 1].value, step);
      }
      EXPECT_EQ(ticks[i].value % step, 0);
      // Fits the room left of the axis, reads back as its value, and no two read the same.
      EXPECT_LE(ticks[i].text.size(), 7u);
      EXPECT_NEAR(ValueOf(ticks[i].text), static_cast<double>(ticks[i].value),
                  std::abs(static_cast<double>(step)) / 100);
      EXPECT_TRUE(texts.insert(ticks[i].text).second);
    }
    // The data fill most of the axis, not a band of it.
    if (!c.fromZero && c.high > c.low) {
      EXPECT_GE(static_cast<double>(c.high - c.low),
                0.3 * static_cast<double>(ticks.back().value - ticks.front().value));
    }
  }
}

}  // namespace
}  // namespace vd
