// SPDX-License-Identifier: MIT
// FindHitGroup: sixteen hits' R and hull in vector registers, with an AVX2 build on x86-64.
#include "turn/hit_groups.h"

#include <cstring>

#include "platform/cores.h"

namespace vd::combat::rounds {

namespace {

// Eight 32-bit lanes, as GCC's and Clang's vector extensions give them: the same integer
// operations on every host, in one register with AVX2, two with SSE2 or NEON.
using Lanes = uint32_t __attribute__((vector_size(32)));

// (a x k) >> 24 for a < 2^18 and k < 2^24 in 32-bit lanes: with k = kh x 2^12 + kl, both
// products are below 2^30, and the floor of the low part's quotient by 2^12 may be taken
// first, since the high part is a whole number of 2^12.
// Given through a reference, since a vector returned by value would depend on the processor's
// vector registers for its calling convention.
inline __attribute__((always_inline)) void ScaledLanes(const Lanes& a, const Lanes& k,
                                                       Lanes& scaled) {
  scaled = (a * (k >> 12) + ((a * (k & 0xFFF)) >> 12)) >> 12;
}

inline __attribute__((always_inline)) bool FindLanes(const uint32_t* k, uint32_t scale,
                                                     const std::array<uint32_t, 5>& upTo,
                                                     int32_t firstHull,
                                                     const std::array<int32_t, 5>& step,
                                                     HitGroup& group) {
  Lanes unsure = {};
  for (int half = 0; half < 2; ++half) {
    const Lanes j = Lanes{0, 1, 2, 3, 4, 5, 6, 7} + static_cast<uint32_t>(8 * half);
    Lanes draws;
    std::memcpy(&draws, k + 8 * half, sizeof draws);
    const Lanes a = (Lanes{} + scale) - j;
    Lanes r;
    ScaledLanes(a, draws, r);
    r += 1;
    Lanes cost = Lanes{} + static_cast<uint32_t>(firstHull);
    for (int i = 0; i < 5; ++i) {
      const Lanes up = Lanes{} + upTo[static_cast<size_t>(i)];
      // A comparison gives all ones where it holds.
      const Lanes below = up < r;
      const Lanes close = (up - r) < j;
      cost += below & static_cast<uint32_t>(step[static_cast<size_t>(i)]);
      unsure |= close;
    }
    std::memcpy(group.r.data() + 8 * half, &r, sizeof r);
    std::memcpy(group.cost.data() + 8 * half, &cost, sizeof cost);
  }
  uint32_t any = 0;
  for (int lane = 0; lane < 8; ++lane) any |= unsure[lane];
  return any == 0;
}

#ifdef VD_AVX2_BUILDS
__attribute__((target("avx2"))) bool FindWithAvx2(const uint32_t* k, uint32_t scale,
                                                  const std::array<uint32_t, 5>& upTo,
                                                  int32_t firstHull,
                                                  const std::array<int32_t, 5>& step,
                                                  HitGroup& group) {
  return FindLanes(k, scale, upTo, firstHull, step, group);
}
#endif

}  // namespace

bool HitGroupsPay() {
#ifdef VD_AVX2_BUILDS
  return HasAvx2();
#else
  return false;
#endif
}

bool FindHitGroup(const uint32_t* k, uint32_t scale, const std::array<uint32_t, 5>& upTo,
                  int32_t firstHull, const std::array<int32_t, 5>& step, HitGroup& group) {
#ifdef VD_AVX2_BUILDS
  if (HasAvx2()) return FindWithAvx2(k, scale, upTo, firstHull, step, group);
#endif
  return FindLanes(k, scale, upTo, firstHull, step, group);
}

}  // namespace vd::combat::rounds
