// SPDX-License-Identifier: MIT
#include "turn/combat_steps.h"

#include <cmath>

#include "text/extended.h"

namespace vd::combat {

namespace {

Extended Sum(const std::array<Extended, 7>& side) {
  Extended total = 0;
  for (int c = 1; c <= 6; ++c) total = total + side[c];
  return total;
}

std::array<Extended, 7> Widened(const Side& side) {
  std::array<Extended, 7> wide;
  for (int c = 0; c <= 6; ++c) wide[c] = static_cast<Extended>(side[c]);
  return wide;
}

// The counts as whole numbers, when each is one within kShipLimit.
bool WholeCounts(const Side& side, std::array<int32_t, 7>& whole) {
  for (int c = 1; c <= 6; ++c) {
    if (!IsWholeWithin(side[c], kShipLimit)) return false;
    whole[c] = static_cast<int32_t>(side[c]);
  }
  whole[0] = 0;
  return true;
}

int32_t Sum(const std::array<int32_t, 7>& side) {
  int32_t total = 0;
  for (int c = 1; c <= 6; ++c) total += side[c];
  return total;
}

}  // namespace

float AddShipDamageExtended(float pool, float strength, float r) {
  const Extended s = static_cast<Extended>(strength);
  const Extended hit = s + Floor((s - 1) * static_cast<Extended>(r) + 1);
  return static_cast<float>(static_cast<Extended>(pool) + hit);
}

int ClassHitExtended(const Side& target, float r) {
  const std::array<Extended, 7> wide = Widened(target);
  const float index = static_cast<float>(Floor((Sum(wide) - 1) * static_cast<Extended>(r) + 1));
  return FirstClassHolding(wide, static_cast<Extended>(index));
}

float LoseShipExtended(float count) {
  float left = static_cast<float>(Floor(static_cast<Extended>(count) - 1));
  if (left < 1) left = 0;
  return left;
}

float PayHullExtended(float pool, float hull) {
  return static_cast<float>(Floor(static_cast<Extended>(pool) - static_cast<Extended>(hull)));
}

bool TotalBelowOneExtended(const Side& ships) { return Sum(Widened(ships)) < 1; }

float FloorOfScaledDrawExtended(int32_t m, float r) {
  return static_cast<float>(Floor(Extended(m) * static_cast<Extended>(r) + 1));
}

int ClassHit(const Side& target, float r) {
  std::array<int32_t, 7> whole;
  if (IsDraw(r) && WholeCounts(target, whole)) {
    const int32_t total = Sum(whole);
    if (total >= 1) return FirstClassHolding(whole, FloorOfScaledDraw(total - 1, r));
    // A total below 1 (negative counts) scales the draw by a negative number: exact only for a
    // draw of 24 bits.
    int32_t k = 0;
    if (WholeDraw(r, k)) return FirstClassHolding(whole, FloorOfScaledWholeDraw(total - 1, k));
  }
  return ClassHitExtended(target, r);
}

int16_t StoredCount(float count, const char* place) {
  if (IsWholeWithin(count, 32767)) return static_cast<int16_t>(count);
  return ToInt16(Extended(count), place);
}

int32_t CapturedPopulation(int32_t population) {
  constexpr int64_t kDivisor = 2 * int64_t{8472494};
  const int64_t n = population * (int64_t{1} << 24) + 8472494;
  const int64_t quotient = n / kDivisor;
  return static_cast<int32_t>(quotient - (n % kDivisor < 0 ? 1 : 0));
}

float LoweredYieldFactor(float yieldFactor) {
  constexpr float kStep = -0.1f;
  const float size = std::fabs(yieldFactor);
  if (size >= 0.125f && size <= 1048576.0f) {
    return static_cast<float>(static_cast<double>(yieldFactor) + static_cast<double>(kStep));
  }
  return static_cast<float>(static_cast<Extended>(yieldFactor) + static_cast<Extended>(kStep));
}

bool TotalBelowOne(const Side& ships) {
  std::array<int32_t, 7> whole;
  if (WholeCounts(ships, whole)) return Sum(whole) < 1;
  return TotalBelowOneExtended(ships);
}

}  // namespace vd::combat
