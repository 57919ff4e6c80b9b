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
    Extended x;
    int64_t expected;
  };
  const std::vector<Case> cases = {
      {2.5L, 2},
      {3.5L, 4},
      {-2.5L, -2},
      {0.5L, 0},
      {1.5L, 2},
      {-0.5L, 0},
      {-1.5L, -2},
      {2.4999999L, 2},
      {2.5000001L, 3},
      {-3.7L, -4},
      {7.0L, 7},
      // Just below a half: adding 0.5 and flooring would round this up.
      {std::nextafter(0.5L, 0.0L), 0},
      {1e15L + 0.5L, 1000000000000000},
      {1e15L + 1.5L, 1000000000000002},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<double>(c.x));
    EXPECT_EQ(RoundHalfEven(c.x), c.expected);
  }
}

TEST(Floor, RoundsTowardMinusInfinity) {
  EXPECT_EQ(Floor(1.9L), 1.0L);
  EXPECT_EQ(Floor(-0.5L), -1.0L);
  EXPECT_EQ(Floor(-2.0L), -2.0L);
  EXPECT_EQ(Floor(3.0L), 3.0L);
}

TEST(ToInt, RoundsHalvesToEvenInsideTheRange) {
  EXPECT_EQ(ToInt16(32767.4L, "p"), 32767);
  EXPECT_EQ(ToInt16(-32768.5L, "p"), -32768);  // the even neighbour is still in range
  EXPECT_EQ(ToInt16(2.5L, "p"), 2);
  EXPECT_EQ(ToInt32(2147483647.0L, "p"), 2147483647);
  EXPECT_EQ(ToInt32(-2147483648.5L, "p"), -2147483648);
  EXPECT_EQ(ToInt32(-1.5L, "p"), -2);
}

TEST(ToInt, OutOfRangeIsOverflowAtTheGivenPlace) {
  const std::vector<Extended> int16Cases = {32767.5L, -32768.6L, 40000.0L, -1e30L,
                                            std::numeric_limits<Extended>::quiet_NaN()};
  for (const Extended x : int16Cases) {
    SCOPED_TRACE(static_cast<double>(x));
    try {
      ToInt16(x, "Production, system 4");
      ADD_FAILURE() << "no failure";
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.Text(), "Overflow");
      EXPECT_EQ(failure.Place(), "Production, system 4");
    }
  }
  EXPECT_THROW(ToInt32(2147483647.5L, "p"), Failure);
  EXPECT_THROW(ToInt32(-2147483649.0L, "p"), Failure);
  EXPECT_THROW(ToInt32(std::numeric_limits<Extended>::infinity(), "p"), Failure);
}

TEST(Saturate, OutOfRangeGivesTheNearestStorableValue) {
  EXPECT_EQ(SaturateInt16(40000.0L), 32767);
  EXPECT_EQ(SaturateInt16(-40000.0L), -32768);
  EXPECT_EQ(SaturateInt16(32767.5L), 32767);
  EXPECT_EQ(SaturateInt16(2.5L), 2);
  EXPECT_EQ(SaturateInt16(-3.5L), -4);
  EXPECT_EQ(SaturateInt32(1e20L), 2147483647);
  EXPECT_EQ(SaturateInt32(-1e20L), -2147483648);
  EXPECT_EQ(SaturateInt32(123456.5L), 123456);
}

}  // namespace
}  // namespace vd
