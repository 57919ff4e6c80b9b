// SPDX-License-Identifier: MIT
// The integer steps of a battle against their Extended evaluation. The one step that is not
// plainly whole-number arithmetic, floor(m x r + 1), is shown equal for every draw: in full for
// small scales, and for large ones in every binade of the draw at its extremes and around the
// draws where the floor steps up. The other steps are compared at and beyond their limits.
#include "turn/combat_steps.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "platform/failure.h"
#include "text/extended.h"

namespace vd::combat {
namespace {

constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();
constexpr float kBelowOne = 0x1.fffffep-1f;

float Up(float r) { return std::nextafter(r, kInfinity); }
float Down(float r) { return std::nextafter(r, -kInfinity); }

// The smallest positive single r with m x r >= v, for m >= 1 (m x r is exact in a double).
float FirstDrawReaching(int32_t m, int64_t v) {
  const auto reaches = [m, v](float r) {
    return static_cast<double>(m) * static_cast<double>(r) >= static_cast<double>(v);
  };
  float r = static_cast<float>(static_cast<double>(v) / m);
  while (!reaches(r)) r = Up(r);
  while (r > 0 && reaches(Down(r))) r = Down(r);
  return r;
}

// floor(m x r) + 1 in whole numbers: r = R x 2^-k exactly, with R below 2^24 and k >= 24.
int64_t ExactFloorOfScaledDraw(int32_t m, float r) {
  if (r == 0) return 1;
  int exponent = 0;
  const double fraction = std::frexp(static_cast<double>(r), &exponent);
  const auto whole = static_cast<uint64_t>(std::ldexp(fraction, 24));
  const int k = 24 - exponent;
  const uint64_t product = static_cast<uint64_t>(m) * whole;  // below 2^53
  return static_cast<int64_t>(k >= 64 ? 0 : product >> k) + 1;
}

// Both sides are non-decreasing in r (every rounding is monotone), so where they match
// floor(m x r) + 1 at the first and the last single of each step, they match it on every single
// between: this covers every draw in [0, 1) for each of these scales.
TEST(CombatSteps, ScaledDrawMatchesExtendedForEveryDrawAtSmallScales) {
  for (int32_t m = 0; m <= 1024; ++m) {
    SCOPED_TRACE(m);
    const int64_t steps = m == 0 ? 1 : m;
    for (int64_t v = 0; v < steps; ++v) {
      const float first = v == 0 ? 0.0f : FirstDrawReaching(m, v);
      const float last = v == steps - 1 ? kBelowOne : Down(FirstDrawReaching(m, v + 1));
      for (const float r : {first, last}) {
        ASSERT_EQ(FloorOfScaledDraw(m, r), v + 1) << r;
        ASSERT_EQ(FloorOfScaledDrawExtended(m, r), static_cast<float>(v + 1)) << r;
      }
    }
    ASSERT_EQ(FloorOfScaledDrawExtended(m, -0.0f), 1.0f);
    ASSERT_EQ(FloorOfScaledDraw(m, -0.0f), 1);
  }
}

// Rounding could only matter where m x r + 1 needs more bits than a significand holds: the
// widest scales (every bit length, with its lowest and highest bits set) against the draws of
// every binade, subnormals included, at both ends and around the draws where the floor steps.
TEST(CombatSteps, ScaledDrawMatchesExtendedInEveryBinadeUpToTheLargestScale) {
  std::vector<int32_t> scales = {kScaleLimit, 6 * 32767 - 1, 6 * 2097152 - 1};
  for (int bits = 1; bits <= static_cast<int>(std::bit_width(static_cast<uint32_t>(kScaleLimit)));
       ++bits) {
    for (const int64_t m : {int64_t{1} << (bits - 1), (int64_t{1} << (bits - 1)) + 1,
                            (int64_t{1} << bits) - 1, (int64_t{1} << bits) - 3}) {
      if (m >= 1 && m <= kScaleLimit) scales.push_back(static_cast<int32_t>(m));
    }
  }
  std::vector<float> binadeDraws = {0.0f, -0.0f};
  for (int p = -149; p <= -1; ++p) {
    const float low = std::ldexp(1.0f, p);
    const float high = Down(std::ldexp(1.0f, p + 1));
    binadeDraws.insert(binadeDraws.end(),
                       {low, Up(low), high, Down(high), std::ldexp(1.3333333f, p)});
  }
  for (const int32_t m : scales) {
    SCOPED_TRACE(m);
    std::vector<float> draws = binadeDraws;
    for (const int64_t v : {int64_t{1}, int64_t{2}, int64_t{3}, int64_t{m} / 3, int64_t{m} / 2,
                            int64_t{m} - 2, int64_t{m} - 1}) {
      if (v < 1 || v >= m) continue;
      const float first = FirstDrawReaching(m, v);
      draws.insert(draws.end(), {Down(Down(first)), Down(first), first, Up(first)});
    }
    for (const float r : draws) {
      const int64_t exact = ExactFloorOfScaledDraw(m, r);
      ASSERT_EQ(FloorOfScaledDraw(m, r), exact) << r;
      ASSERT_EQ(FloorOfScaledDrawExtended(m, r), static_cast<float>(exact)) << r;
    }
  }
}

uint32_t Bits(float x) { return std::bit_cast<uint32_t>(x); }

// Whole numbers at, just inside and just outside each limit, and what no limit admits.
const std::vector<float> kPools = {0.0f,         -0.0f,     1,           -1,       7,
                                   -3,           0x1p23f,   0x1p23f - 1, -0x1p23f, 0x1p23f + 1,
                                   -0x1p23f - 1, 0x1p24f,   0x1p24f + 2, 6000000,  0.5f,
                                   -2.5f,        0x1p-149f, 1e30f,       -1e30f,   kInfinity,
                                   -kInfinity,   kNan};

float OneShip(float pool, float strength, float r) {
  return AddClassDamage(pool, strength, 1, [r] { return r; });
}

TEST(CombatSteps, ShipDamageMatchesExtendedAtAndBeyondItsLimits) {
  const float strengths[] = {1, 2,  3,    48,   95,   255,     256,       257,
                             0, -1, 0.5f, 1.5f, 1e9f, 0x1p23f, kInfinity, kNan};
  const float draws[] = {0.0f,      -0.0f, 0x1p-149f, 0x1p-41f,  0x1p-40f, 0x1p-24f,  0.5f,
                         kBelowOne, 1,     1.5f,      -0x1p-24f, kNan,     kInfinity, -kInfinity};
  for (const float pool : kPools) {
    for (const float strength : strengths) {
      for (const float r : draws) {
        ASSERT_EQ(Bits(OneShip(pool, strength, r)), Bits(AddShipDamageExtended(pool, strength, r)))
            << pool << " " << strength << " " << r;
      }
    }
  }
  // The most a ship can add within the limits comes out whole and exact.
  EXPECT_EQ(OneShip(0x1p23f, 256, kBelowOne), 0x1p23f + 511);
}

TEST(CombatSteps, HullAndShipLossMatchExtendedAtAndBeyondTheirLimits) {
  const float hulls[] = {1,       5,           255,     0.0f, -0.0f, -1,        0.5f,
                         0x1p23f, 0x1p23f + 1, 0x1p24f, -5,   1e30f, kInfinity, kNan};
  for (const float pool : kPools) {
    for (const float hull : hulls) {
      ASSERT_EQ(Bits(PayHull(pool, hull)), Bits(PayHullExtended(pool, hull)))
          << pool << " " << hull;
    }
  }
  std::vector<float> counts = kPools;
  counts.insert(counts.end(), {2, 1.5f, 0.99999994f, 32767, -32768});
  for (const float count : counts) {
    ASSERT_EQ(Bits(LoseShip(count)), Bits(LoseShipExtended(count))) << count;
  }
}

TEST(CombatSteps, StoredCountsMatchExtendedAndFailAlike) {
  const float counts[] = {0,        -0.0f,     1,         32767, -32767,    -32768,
                          32768,    -32769,    0.5f,      1.5f,  2.5f,      -2.5f,
                          32767.5f, -32768.5f, 0x1p-149f, 1e30f, kInfinity, kNan};
  for (const float count : counts) {
    SCOPED_TRACE(count);
    std::string expected;
    std::string got;
    try {
      expected = std::to_string(ToInt16(Extended(count), "here"));
    } catch (const Failure& failure) {
      expected = failure.Text() + " at " + failure.Place();
    }
    try {
      got = std::to_string(StoredCount(count, "here"));
    } catch (const Failure& failure) {
      got = failure.Text() + " at " + failure.Place();
    }
    EXPECT_EQ(got, expected);
  }
}

// The bounded proof behind CapturedPopulation: over one whole period of 2^23 x p mod 8472494
// the residue that would put the quotient's fraction at one half never comes up, and the
// integer form gives Extended's value at the edges of int32 and where the quotient comes
// closest to a half.
TEST(CombatSteps, CapturedPopulationIsExtendedsForEveryPopulation) {
  constexpr int64_t kModulus = 8472494;  // 1.01 as a single is 8472494 / 2^23
  ASSERT_EQ(static_cast<double>(1.01f), static_cast<double>(kModulus) / 8388608.0);
  constexpr int64_t kPeriod = kModulus / 2;  // 2^23 and 8472494 share the factor 2
  for (int64_t p = 0; p < kPeriod; ++p) {
    ASSERT_NE((p << 23) % kModulus, kModulus / 2) << p;
  }
  auto extended = [](int32_t p) {
    const Extended x = static_cast<Extended>(p) / static_cast<Extended>(double{1.01f}) +
                       static_cast<Extended>(0.5);
    return ToInt32(Floor(x), "here");
  };
  std::vector<int32_t> populations = {
      0, 1, -1, 50, 51, 100, 1000, -51, -50, 2147483647, -2147483647 - 1, 2147483646, -2147483647};
  std::mt19937 rng(11);
  for (int i = 0; i < 20000; ++i) populations.push_back(static_cast<int32_t>(rng()));
  // The populations whose quotients come closest to a half, 2^23 x p mod 8472494 = 4236247 -+ 1,
  // that is p x 2^22 = 2118123 or 2118124 modulo the period, over the whole of int32.
  int64_t inverse = 0;  // of 2^22 modulo the period, which is odd
  for (int64_t x = 1; inverse == 0; ++x) {
    if (((int64_t{1} << 22) % kPeriod) * x % kPeriod == 1) inverse = x;
  }
  for (const int64_t target : {int64_t{2118123}, int64_t{2118124}}) {
    const int64_t first = target * inverse % kPeriod;
    ASSERT_EQ(std::abs((first << 23) % kModulus - kModulus / 2), 1);
    for (int64_t p = first - 507 * kPeriod; p <= INT32_MAX; p += 51 * kPeriod) {
      if (p >= INT32_MIN) populations.push_back(static_cast<int32_t>(p));
    }
  }
  for (const int32_t p : populations) ASSERT_EQ(CapturedPopulation(p), extended(p)) << p;
  EXPECT_EQ(CapturedPopulation(100), 99);
  EXPECT_EQ(CapturedPopulation(51), 50);
}

TEST(CombatSteps, LoweredYieldFactorIsExtendedsForEveryFactor) {
  auto extended = [](float f) {
    return static_cast<float>(static_cast<Extended>(f) + static_cast<Extended>(-0.1f));
  };
  std::vector<float> factors = {
      2.0f,  1.15f,       1.05f, 1.0f,  0.125f, 0.1f,   0.12499999f, 1048576.0f, 1048577.0f,
      -1.0f, -1048576.0f, 0.0f,  -0.0f, 1e30f,  -1e30f, 0x1p-149f,   kInfinity,  -kInfinity};
  std::mt19937 rng(12);
  for (int i = 0; i < 100000; ++i) {
    // Every binade the double takes, and any bits at all.
    const float significand = 1.0f + static_cast<float>(rng() >> 9) * 0x1p-23f;
    const float f = std::ldexp(significand, static_cast<int>(rng() % 24) - 3);
    factors.push_back((rng() & 1) != 0 ? f : -f);
    factors.push_back(std::bit_cast<float>(static_cast<uint32_t>(rng())));
  }
  for (const float f : factors) {
    if (std::isnan(f)) continue;
    ASSERT_EQ(Bits(LoweredYieldFactor(f)), Bits(extended(f))) << f;
  }
  EXPECT_TRUE(std::isnan(LoweredYieldFactor(kNan)));
  EXPECT_EQ(LoweredYieldFactor(2.0f), 1.9f);
}

using Draws = std::vector<float>;

// A class's fire takes the integer steps only while they hold and returns to them afterwards:
// draws outside [0, 1) among good ones, and pools that cross the limit while the class fires.
TEST(CombatSteps, ClassDamageMatchesExtendedShipByShip) {
  const Draws draws = {0.5f, kBelowOne, 1, 0, -0.25f, 0x1p-149f, kNan, 0.75f, 1.5f, 0.125f};
  const struct {
    float pool, strength, ships;
  } cases[] = {
      {0, 48, 10},
      {-3, 1, 10},
      {0x1p23f - 100, 32, 10},
      {-0x1p23f - 2, 6, 10},
      {0.5f, 16, 10},
      {0, 257, 10},
      {0, 0.5f, 10},
      {0, 4, 2.5f},
      {kNan, 2, 3},
      {0, 2, 0},
      {0, 2, -4},
      {1e30f, 24, 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.pool << " " << c.strength << " " << c.ships);
    size_t next = 0;
    const float pool = AddClassDamage(c.pool, c.strength, c.ships, [&] { return draws[next++]; });
    float expected = c.pool;
    size_t used = 0;
    for (float k = 1; k <= c.ships; ++k) {
      expected = AddShipDamageExtended(expected, c.strength, draws[used++]);
    }
    EXPECT_EQ(Bits(pool), Bits(expected));
    EXPECT_EQ(next, used);
  }
}

// Draws at the first and last single of every ship index a side of `total` ships can draw, and
// the draws no index is meant for.
Draws DrawsAcross(int64_t total) {
  Draws draws = {0.0f, -0.0f, 0x1p-149f, kBelowOne, 1, -0.5f, 2, kNan};
  const int64_t m = total - 1;
  for (int64_t v = 1; v < m && v < 40; ++v) {
    const float first = FirstDrawReaching(static_cast<int32_t>(m), v);
    draws.insert(draws.end(), {Down(first), first});
  }
  return draws;
}

TEST(CombatSteps, ClassHitAndTotalsMatchExtendedOnEverySmallSide) {
  // Every side with counts -1, 0, 1 or 3 per class (negatives are what other programs may write).
  const float values[] = {-1, 0, 1, 3};
  for (int pattern = 0; pattern < 4 * 4 * 4 * 4 * 4 * 4; ++pattern) {
    Side side{};
    int64_t total = 0;
    for (int c = 1, rest = pattern; c <= 6; ++c, rest /= 4) {
      side[c] = values[rest % 4];
      total += static_cast<int64_t>(side[c]);
    }
    ASSERT_EQ(TotalBelowOne(side), TotalBelowOneExtended(side)) << pattern;
    for (const float r : DrawsAcross(total)) {
      ASSERT_EQ(ClassHit(side, r), ClassHitExtended(side, r)) << pattern << " " << r;
    }
  }
}

TEST(CombatSteps, ClassHitAndTotalsMatchExtendedAtAndBeyondTheShipLimit) {
  const struct {
    const char* what;
    Side side;
  } cases[] = {
      {"the largest fleets", {0, 32767, 32767, 32767, 32767, 32767, 32767}},
      {"every class at the limit", {0, 0x1p21f, 0x1p21f, 0x1p21f, 0x1p21f, 0x1p21f, 0x1p21f}},
      {"totals past 2^24, where an index rounds", {0, 0x1p24f, 0x1p24f, 3, 0, 0x1p23f + 1, 1}},
      {"one class past the limit", {0, 1, 0x1p21f + 1, 0, 0, 0, 3}},
      {"the most negative at the limit", {0, -0x1p21f, 0x1p21f, 5, 0, 0, 1}},
      {"a total below 1", {0, 2, -3, 0, 1, 0, 0}},
      {"not whole", {0, 0.5f, 2, 0, 0, 1.5f, 0}},
      {"singles beyond 2^24", {0, 1e30f, 0, 3, 0, 0, 1e10f}},
      {"no number", {0, kNan, 1, 0, 0, 0, 2}},
      {"infinite", {0, 1, kInfinity, 0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(TotalBelowOne(c.side), TotalBelowOneExtended(c.side));
    Draws draws = {0.0f, 0x1p-149f, 0x1p-40f, 0x1p-24f, 0.25f, 0.5f, 0.75f, kBelowOne, 1, kNan};
    // Around each class's share: the last index it holds and the first of the next.
    double total = 0;
    for (int k = 1; k <= 6; ++k) total += c.side[k];
    double upTo = 0;
    for (int k = 1; k <= 6 && total >= 3 && total <= 0x1p28; ++k) {
      upTo += c.side[k];
      for (const double v : {upTo - 2, upTo - 1, upTo}) {
        if (v < 1 || v > total - 2) continue;
        const float first =
            FirstDrawReaching(static_cast<int32_t>(total - 1), static_cast<int64_t>(v));
        draws.insert(draws.end(), {Down(first), first});
      }
    }
    for (const float r : draws) EXPECT_EQ(ClassHit(c.side, r), ClassHitExtended(c.side, r)) << r;
  }
}

// The draws of the run's own generator are k / 2^24: for them floor(m x r + 1) is exact for a
// negative scale too (a side's total below 1 within a volley): over the scales six 16-bit counts
// can give (every one near 0 and near the ends, every seventh between), at the draws at both
// ends, around one half and at random.
TEST(CombatSteps, ScaledWholeDrawMatchesExtendedForEveryScaleOfSixteenBitCounts) {
  std::mt19937 rng(24);
  std::vector<int32_t> ks = {0, 1, 2, 3, 0x7FFFFF, 0x800000, 0x800001, 0xFFFFFE, 0xFFFFFF};
  for (int i = 0; i < 3; ++i) ks.push_back(static_cast<int32_t>(rng() >> 8));
  for (int32_t m = -6 * 32768 - 1; m <= 6 * 32767; m += m < -1024 && m > -195000 ? 7 : 1) {
    for (const int32_t k : ks) {
      const float r = static_cast<float>(k) / 16777216.0f;
      int32_t whole = -1;
      ASSERT_TRUE(WholeDraw(r, whole));
      ASSERT_EQ(whole, k);
      ASSERT_EQ(static_cast<float>(FloorOfScaledWholeDraw(m, k)), FloorOfScaledDrawExtended(m, r))
          << m << " " << k;
    }
  }
  for (const float r : {0x1p-25f, 0x1p-149f, 0.3f, kBelowOne + 0.0f, 1.0f, -0.0f, kNan}) {
    int32_t whole = -1;
    const bool isWhole = r >= 0 && r < 1 && std::ldexp(r, 24) == std::floor(std::ldexp(r, 24));
    EXPECT_EQ(WholeDraw(r, whole), isWhole) << r;
  }
}

// Each class of a side across the whole 16-bit range, the others holding counts below zero so
// that the total runs both sides of 1, at the draws of the run's own generator: the hit falls
// where Extended puts it.
TEST(CombatSteps, ClassHitMatchesExtendedForEverySixteenBitCount) {
  const Side backgrounds[] = {{0, 3, -2, 1, 0, -1, 2}, {0, -40, 25, -3, 0, 7, -1}};
  const float draws[] = {0.0f, 0x1p-24f, 0.5f, 0x1.555554p-2f, kBelowOne};
  for (const Side& background : backgrounds) {
    for (int c = 1; c <= 6; ++c) {
      Side side = background;
      for (int v = -32768; v <= 32767; ++v) {
        side[c] = static_cast<float>(v);
        for (const float r : draws) {
          ASSERT_EQ(ClassHit(side, r), ClassHitExtended(side, r)) << c << " " << v << " " << r;
        }
      }
    }
  }
}

}  // namespace
}  // namespace vd::combat
