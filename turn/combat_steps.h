// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>

#include "game/place.h"

namespace vd {

// The arithmetic steps of a battle, each as the game evaluates it in Extended and stores it into
// a single. A battle makes tens of millions of them a month, so each step first tries plain
// integers: when every operand is a whole number within the limits below (and a draw lies in
// [0, 1)), the step's exact value is a whole number the single holds, no operation of either
// arithmetic rounds, and both give the same single. Any other operand takes Extended.
namespace combat {

using Side = std::array<float, 7>;

// Ship counts: six of them sum below 2^24, so a total and a ship index are exact singles.
inline constexpr float kShipLimit = 2097152.0f;  // 2^21
// Pools: a pool plus a hit, or less a hull strength, stays within 2^24. A side of 32,767
// ships in every class gathers at most 6,029,128 a round, below the limit.
inline constexpr float kPoolLimit = 8388608.0f;  // 2^23
// Strengths: the hit of one ship is below 2 x 256, the scale of a draw at most 255.
inline constexpr float kStrengthLimit = 256.0f;
// The scale of a draw: a product with a single's 24 significand bits fits a double's 53.
inline constexpr int32_t kScaleLimit = int32_t{1} << 28;

// x is a whole number of magnitude at most `limit` (at most 2^24); NaN and infinities are not.
inline bool IsWholeWithin(float x, float limit) {
  if (!(x >= -limit && x <= limit)) return false;
  return static_cast<float>(static_cast<int32_t>(x)) == x;
}

inline bool IsDraw(float r) { return r >= 0 && r < 1; }

// floor(m x r + 1) for 0 <= m <= kScaleLimit and r in [0, 1). The product is exact in a double
// and not negative, so truncation is its floor. Extended gives the same: its product is exact
// too, and m x r + 1 rounds only when r is below 2^-40, where m x r is below 2^-12 and the
// floor is 1 either way.
inline int32_t FloorOfScaledDraw(int32_t m, float r) {
  return static_cast<int32_t>(static_cast<double>(m) * static_cast<double>(r)) + 1;
}

// A draw as the whole number k it is k / 2^24 of, when it is one (every draw of the run's own
// generator is).
inline bool WholeDraw(float r, int32_t& k) {
  if (!IsDraw(r)) return false;
  const float scaled = r * 16777216.0f;  // exact: a power of two, and no overflow below 1
  k = static_cast<int32_t>(scaled);
  return static_cast<float>(k) == scaled;
}

// floor(m x r + 1) for r = k / 2^24 with 0 <= k < 2^24 and any m of magnitude below 2^28, negative
// ones included (a side's total below 1). m x k + 2^24 needs fewer than 53 bits, so Extended
// computes m x r + 1 exactly, as the integers do, and the floor of a quotient by 2^24 is an
// arithmetic shift.
inline int32_t FloorOfScaledWholeDraw(int32_t m, int32_t k) {
  return static_cast<int32_t>((int64_t{m} * k) >> 24) + 1;
}

// The same values in Extended, for any operands: what the steps below fall back on.
float AddShipDamageExtended(float pool, float strength, float r);
int ClassHitExtended(const Side& target, float r);
float LoseShipExtended(float count);
float PayHullExtended(float pool, float hull);
bool TotalBelowOneExtended(const Side& ships);
float FloorOfScaledDrawExtended(int32_t m, float r);

// One class's fire, one draw per ship (k = 1, 2, ... while k <= ships): each ship adds
// strength + floor((strength - 1) x r + 1) to the pool. The strength is checked once.
template <typename Draw>
float AddClassDamage(float pool, float strength, float ships, Draw&& draw) {
  const bool wholeStrength = strength >= 1 && IsWholeWithin(strength, kStrengthLimit);
  const int32_t s = wholeStrength ? static_cast<int32_t>(strength) : 1;
  for (float k = 1; k <= ships; ++k) {
    const float r = draw();
    if (wholeStrength && IsDraw(r) && IsWholeWithin(pool, kPoolLimit)) {
      pool = static_cast<float>(static_cast<int32_t>(pool) + s + FloorOfScaledDraw(s - 1, r));
    } else {
      pool = AddShipDamageExtended(pool, strength, r);
    }
  }
  return pool;
}

// The first class whose share of the running total holds r; the same code for Extended and for
// whole numbers, whose sums and comparisons are then exact.
template <typename Number>
int FirstClassHolding(const std::array<Number, 7>& target, const Number& r) {
  Number below = 0;
  for (int c = 1; c <= 6; ++c) {
    const Number upTo = below + target[c];
    if (c == 1 ? target[1] >= r : (below < r && r <= upTo)) return c;
    below = upTo;
  }
  // Only negative counts (written by something else) leave no class holding R; the first class
  // that still has a ship takes the hit so the volley keeps destroying ships.
  for (int c = 1; c <= 6; ++c) {
    if (target[c] >= 1) return c;
  }
  return 1;
}

// The class a hit with draw r falls on: R = floor((T - 1) x r + 1) with T the side's total, and
// the first class whose share of the running total holds R.
int ClassHit(const Side& target, float r);

// floor(count - 1), and 0 once that is below 1.
inline float LoseShip(float count) {
  if (IsWholeWithin(count, kPoolLimit)) {
    const int32_t left = static_cast<int32_t>(count) - 1;
    return left < 1 ? 0.0f : static_cast<float>(left);
  }
  return LoseShipExtended(count);
}

// floor(pool - hull). A hull of at least 1 keeps Extended's -0 - 0 = -0 out of the way.
inline float PayHull(float pool, float hull) {
  if (hull >= 1 && IsWholeWithin(pool, kPoolLimit) && IsWholeWithin(hull, kPoolLimit)) {
    return static_cast<float>(static_cast<int32_t>(pool) - static_cast<int32_t>(hull));
  }
  return PayHullExtended(pool, hull);
}

// A battle count stored into a record's 16-bit field: nearest, halves to even, "Overflow"
// outside the field. A whole count within the field is its own value.
int16_t StoredCount(float count, const char* place);
// The same, spelling the run's place out only for a count the field cannot take.
inline int16_t StoredCount(float count, const Place& place) {
  if (IsWholeWithin(count, 32767)) return static_cast<int16_t>(count);
  return StoredCount(count, place.Text().c_str());
}

// The sum of a side's six counts is below 1.
bool TotalBelowOne(const Side& ships);

// A captured system's population: floor(population / 1.0099999904632568 + 0.5) as Extended
// evaluates it, for every int32 population. The divisor is 1.01 as a single, 8472494 / 2^23,
// so the exact value is floor((2^24 x population + 8472494) / 16944988). Extended's quotient
// and sum are each within 2^-33 of the exact ones (the quotient is below 2^31), while the exact
// quotient's fraction is never within 2^-24 of one half: it is r / 8472494 with r =
// 2^23 x population mod 8472494, an even number, and one half would need r = 4236247, which is
// odd. So the two floors agree, and the result always fits.
int32_t CapturedPopulation(int32_t population);

// A captured system's YieldFactor + (-0.1), stored as a single. For a factor of magnitude
// 0.125 to 2^20 the sum of the two singles spans at most 49 bits, so it is exact in a double as
// in Extended and both round it once, alike; anything else takes Extended.
float LoweredYieldFactor(float yieldFactor);

}  // namespace combat
}  // namespace vd
