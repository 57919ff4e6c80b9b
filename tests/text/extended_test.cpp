// SPDX-License-Identifier: MIT
// Tests of the Extended arithmetic.
#include "text/extended.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "platform/failure.h"

namespace vd {
namespace {

TEST(RoundHalfEven, HalvesGoToTheEvenNeighbour) {
  struct Case {
    double x;
    int64_t expected;
  };
  const std::vector<Case> cases = {
      {2.5, 2},
      {3.5, 4},
      {-2.5, -2},
      {0.5, 0},
      {1.5, 2},
      {-0.5, 0},
      {-1.5, -2},
      {2.4999999, 2},
      {2.5000001, 3},
      {-3.7, -4},
      {7.0, 7},
      // Just below a half: adding 0.5 and flooring would round this up.
      {std::nextafter(0.5, 0.0), 0},
      {1e15 + 0.5, 1000000000000000},
      {1e15 + 1.5, 1000000000000002},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    EXPECT_EQ(RoundHalfEven(Extended(c.x)), c.expected);
  }
}

// Past the int64 range the conversion must not wrap into a small or negative count.
TEST(RoundHalfEven, BeyondTheInt64RangeGivesTheNearestInt64) {
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
  const double infinity = std::numeric_limits<double>::infinity();
  struct Case {
    Extended x;
    int64_t expected;
  };
  const std::vector<Case> cases = {
      {Extended(0x1p63), kMax},
      {Extended(0x1p64), kMax},
      {Extended(0x1.8p63), kMax},
      {Extended(1e30), kMax},
      {Extended(infinity), kMax},
      {Extended(std::nextafter(0x1p63, 0.0)), int64_t{0x7FFFFFFFFFFFFC00}},
      {Extended(-0x1p63), kMin},
      {Extended(-0x1p64), kMin},
      {Extended(-1e30), kMin},
      {Extended(-infinity), kMin},
      {Extended(std::numeric_limits<double>::quiet_NaN()), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<double>(c.x));
    EXPECT_EQ(RoundHalfEven(c.x), c.expected);
  }
}

TEST(Floor, RoundsTowardMinusInfinity) {
  EXPECT_EQ(Floor(Extended(1.9)), Extended(1.0));
  EXPECT_EQ(Floor(Extended(-0.5)), Extended(-1.0));
  EXPECT_EQ(Floor(Extended(-2.0)), Extended(-2.0));
  EXPECT_EQ(Floor(Extended(3.0)), Extended(3.0));
}

TEST(ToInt, RoundsHalvesToEvenInsideTheRange) {
  EXPECT_EQ(ToInt16(Extended(32767.4), "p"), 32767);
  EXPECT_EQ(ToInt16(Extended(-32768.5), "p"), -32768);  // the even neighbour is still in range
  EXPECT_EQ(ToInt16(Extended(2.5), "p"), 2);
  EXPECT_EQ(ToInt32(Extended(2147483647.0), "p"), 2147483647);
  EXPECT_EQ(ToInt32(Extended(-2147483648.5), "p"), -2147483648);
  EXPECT_EQ(ToInt32(Extended(-1.5), "p"), -2);
}

TEST(ToInt, OutOfRangeIsOverflowAtTheGivenPlace) {
  const std::vector<double> int16Cases = {32767.5, -32768.6, 40000.0, -1e30,
                                          std::numeric_limits<double>::quiet_NaN()};
  for (const double x : int16Cases) {
    SCOPED_TRACE(x);
    try {
      ToInt16(Extended(x), "Production, system 4");
      ADD_FAILURE() << "no failure";
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.Text(), "Overflow");
      EXPECT_EQ(failure.Place(), "Production, system 4");
    }
  }
  EXPECT_THROW(ToInt32(Extended(2147483647.5), "p"), Failure);
  EXPECT_THROW(ToInt32(Extended(-2147483649.0), "p"), Failure);
  EXPECT_THROW(ToInt32(Extended(std::numeric_limits<double>::infinity()), "p"), Failure);
}

TEST(Saturate, OutOfRangeGivesTheNearestStorableValue) {
  EXPECT_EQ(SaturateInt16(Extended(40000.0)), 32767);
  EXPECT_EQ(SaturateInt16(Extended(-40000.0)), -32768);
  EXPECT_EQ(SaturateInt16(Extended(32767.5)), 32767);
  EXPECT_EQ(SaturateInt16(Extended(2.5)), 2);
  EXPECT_EQ(SaturateInt16(Extended(-3.5)), -4);
  EXPECT_EQ(SaturateInt32(Extended(1e20)), 2147483647);
  EXPECT_EQ(SaturateInt32(Extended(-1e20)), -2147483648);
  EXPECT_EQ(SaturateInt32(Extended(123456.5)), 123456);
}

}  // namespace
}  // namespace vd
