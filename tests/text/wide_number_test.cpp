// SPDX-License-Identifier: MIT
// The 128-bit products and quotients in 32-bit halves, as 32-bit hosts take them, against the
// definition (q x d + r = n, r < d) everywhere and against the host's 128-bit integers where it
// has them.
#include "text/wide_number.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace vd {
namespace {

constexpr uint64_t kTop = uint64_t{1} << 63;

// Operands weighted toward the carries: all ones, a single bit, the top half only, random.
uint64_t Operand(std::mt19937_64& rng) {
  switch (rng() % 6) {
    case 0:
      return ~uint64_t{0} - rng() % 4;
    case 1:
      return uint64_t{1} << (rng() % 64);
    case 2:
      return rng() & 0xFFFFFFFF00000000;
    case 3:
      return rng() | 0xFFFFFFFF;
    default:
      return rng();
  }
}

Wide Plus(const Wide& a, uint64_t b) {
  const uint64_t low = a.low + b;
  return {a.high + (low < b ? 1 : 0), low};
}

TEST(WideNumber, HalvesMultiplyAsTheDefinition) {
  std::mt19937_64 rng(11);
  for (int i = 0; i < 200'000; ++i) {
    const uint64_t a = Operand(rng);
    const uint64_t b = Operand(rng);
    const Wide p = MultiplyInHalves(a, b);
    ASSERT_EQ(p, Multiply(a, b)) << a << " x " << b;
    // (a x b) mod 2^64, and the high part by halves of b: a x b = a x (b - 1) + a.
    ASSERT_EQ(p.low, a * b);
    if (b != 0) {
      ASSERT_EQ(p, Plus(MultiplyInHalves(a, b - 1), a)) << a << " x " << b;
    }
  }
  EXPECT_EQ(MultiplyInHalves(~uint64_t{0}, ~uint64_t{0}), (Wide{~uint64_t{0} - 1, 1}));
}

TEST(WideNumber, HalvesDivideAsTheDefinition) {
  std::mt19937_64 rng(12);
  const std::vector<Wide> edges = {{0, 0}, {kTop - 1, ~uint64_t{0}}, {kTop, 0}, {1, 0}};
  for (int i = 0; i < 200'000; ++i) {
    const uint64_t d = Operand(rng) | kTop;
    // Every numerator whose quotient fits 64 bits: high below d.
    Wide n{Operand(rng) % d, Operand(rng)};
    if (i < static_cast<int>(edges.size())) n = edges[static_cast<size_t>(i)];
    if (i % 7 == 0 || n.high >= d) n.high = d - 1;
    uint64_t r = 0;
    const uint64_t q = DivideInHalves(n, d, r);
    ASSERT_LT(r, d);
    ASSERT_EQ(Plus(MultiplyInHalves(q, d), r), n) << n.high << ":" << n.low << " / " << d;
    uint64_t hostRemainder = 0;
    ASSERT_EQ(Divide(n, d, hostRemainder), q);
    ASSERT_EQ(hostRemainder, r);
  }
}

}  // namespace
}  // namespace vd
