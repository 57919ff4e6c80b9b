// SPDX-License-Identifier: MIT
#pragma once

#include <compare>
#include <cstdint>

namespace vd {

// A 128-bit whole number, for the Extended arithmetic's exact products, quotients and roots.
// Hosts with a 128-bit integer type use it; the others (32-bit PCs and ARMs) take the
// 32-bit-halves forms, which give the same numbers.
struct Wide {
  uint64_t high = 0;
  uint64_t low = 0;
  friend auto operator<=>(const Wide&, const Wide&) = default;
};

// a x b in 32-bit halves.
inline Wide MultiplyInHalves(uint64_t a, uint64_t b) {
  const uint64_t aLow = a & 0xFFFFFFFF;
  const uint64_t aHigh = a >> 32;
  const uint64_t bLow = b & 0xFFFFFFFF;
  const uint64_t bHigh = b >> 32;
  const uint64_t lowLow = aLow * bLow;
  const uint64_t lowHigh = aLow * bHigh;
  const uint64_t highLow = aHigh * bLow;
  const uint64_t middle = (lowLow >> 32) + (lowHigh & 0xFFFFFFFF) + (highLow & 0xFFFFFFFF);
  return {aHigh * bHigh + (lowHigh >> 32) + (highLow >> 32) + (middle >> 32),
          (middle << 32) | (lowLow & 0xFFFFFFFF)};
}

// n / d and n mod d in 32-bit halves (two steps of long division), for a divisor with its top
// bit set and n.high < d, so the quotient fits 64 bits.
inline uint64_t DivideInHalves(const Wide& n, uint64_t d, uint64_t& remainder) {
  constexpr uint64_t kHalf = uint64_t{1} << 32;
  const uint64_t dHigh = d >> 32;
  const uint64_t dLow = d & 0xFFFFFFFF;
  const uint64_t nLowHigh = n.low >> 32;
  const uint64_t nLowLow = n.low & 0xFFFFFFFF;
  // Each quotient digit is guessed from the divisor's high half and corrected at most twice.
  uint64_t q1 = n.high / dHigh;
  uint64_t rest = n.high - q1 * dHigh;
  while (q1 >= kHalf || q1 * dLow > (rest << 32) + nLowHigh) {
    --q1;
    rest += dHigh;
    if (rest >= kHalf) break;
  }
  const uint64_t partial = (n.high << 32) + nLowHigh - q1 * d;  // below d, modulo 2^64
  uint64_t q0 = partial / dHigh;
  rest = partial - q0 * dHigh;
  while (q0 >= kHalf || q0 * dLow > (rest << 32) + nLowLow) {
    --q0;
    rest += dHigh;
    if (rest >= kHalf) break;
  }
  remainder = (partial << 32) + nLowLow - q0 * d;
  return (q1 << 32) + q0;
}

#ifdef __SIZEOF_INT128__
__extension__ using WholeOf128Bits = unsigned __int128;
#endif

inline Wide Multiply(uint64_t a, uint64_t b) {
#ifdef __SIZEOF_INT128__
  const WholeOf128Bits p = static_cast<WholeOf128Bits>(a) * b;
  return {static_cast<uint64_t>(p >> 64), static_cast<uint64_t>(p)};
#else
  return MultiplyInHalves(a, b);
#endif
}

// n / d, the remainder too; d's top bit set and n.high < d.
inline uint64_t Divide(const Wide& n, uint64_t d, uint64_t& remainder) {
#if defined(__x86_64__) && defined(__GNUC__)
  // One instruction where the generic 128-bit division is a library call.
  uint64_t quotient;
  __asm__("divq %[d]" : "=a"(quotient), "=d"(remainder) : [d] "r"(d), "a"(n.low), "d"(n.high));
  return quotient;
#elif defined(__SIZEOF_INT128__)
  const WholeOf128Bits wide = (static_cast<WholeOf128Bits>(n.high) << 64) | n.low;
  remainder = static_cast<uint64_t>(wide % d);
  return static_cast<uint64_t>(wide / d);
#else
  return DivideInHalves(n, d, remainder);
#endif
}

inline Wide Square(uint64_t a) { return Multiply(a, a); }

inline Wide Minus(const Wide& a, const Wide& b) {
  return {a.high - b.high - (a.low < b.low ? 1 : 0), a.low - b.low};
}

}  // namespace vd
