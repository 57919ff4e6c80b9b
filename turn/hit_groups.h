// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>

namespace vd::combat::rounds {

// Hits a volley takes sixteen at a time on a side of many ships (HitsInGroups).
inline constexpr int kHitGroup = 16;
// The largest scale (T - 1) a group takes: a side a record can hold has fewer ships.
inline constexpr uint32_t kGroupScaleLimit = uint32_t{1} << 18;

struct HitGroup {
  std::array<uint32_t, kHitGroup> r;    // each hit's R
  std::array<int32_t, kHitGroup> cost;  // each hit's hull, against the totals as given
};

// The sixteen hits with draws k[0..15] (24-bit whole numbers), the j-th with scale `scale` - j
// (`scale` below kGroupScaleLimit, at least 15), against the five running totals `upTo` as
// they stand before the first: R = 1 + floor((scale - j) x k / 2^24), and the hull of the class
// it falls on, `firstHull` and the steps from class to class up to it (the totals never fall
// from one class to the next, so the classes below R are the first ones). False when some hit's
// R lies within j below a total, where the hits before it may have moved that total below R:
// then the group must go hit by hit. The same integer steps in vector registers, and on
// x86-64 with AVX2 where the processor has it, so the same numbers on every host.
bool FindHitGroup(const uint32_t* k, uint32_t scale, const std::array<uint32_t, 5>& upTo,
                  int32_t firstHull, const std::array<int32_t, 5>& step, HitGroup& group);

// Whether groups are faster than hits one by one here: with AVX2, where one register holds the
// eight lanes. With two registers of four (SSE2, NEON) or none they were slower (the 10 %
// damaged month on i686 with SSE2: 4.2 s in groups, 3.4 s one by one).
bool HitGroupsPay();

}  // namespace vd::combat::rounds
