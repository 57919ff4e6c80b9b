// SPDX-License-Identifier: MIT
// The jump polynomials of the run's generator: x^steps modulo the characteristic polynomial of
// xoshiro128's step, from a table of powers made once.
#include "platform/random_jump.h"

#include <array>
#include <cstddef>

namespace vd {

namespace {

// P(x) = x^128 + (these 128 bits): the characteristic polynomial of xoshiro128's step, which
// the tests derive again from the lanes' own steps (Berlekamp-Massey over a state bit).
constexpr LanePolynomial kStepPolynomial = {0x1b489db6de18fc01u, 0x00fc65a2006254b1u};

LanePolynomial operator^(LanePolynomial a, LanePolynomial b) {
  return {a.low ^ b.low, a.high ^ b.high};
}

// a x mod P.
LanePolynomial TimesX(LanePolynomial a) {
  const uint64_t carry = 0 - (a.high >> 63);
  return {(a.low << 1) ^ (kStepPolynomial.low & carry),
          (a.high << 1 | a.low >> 63) ^ (kStepPolynomial.high & carry)};
}

// The products t x^128 mod P of the 16 polynomials t of degree below 4: what a product's
// four bits shifted past x^127 leave behind.
struct Overflow {
  std::array<LanePolynomial, 16> of;

  Overflow() {
    LanePolynomial power = kStepPolynomial;  // x^128 mod P
    for (int bit = 1; bit < 16; bit <<= 1, power = TimesX(power)) {
      for (int t = 0; t < bit; ++t)
        of[static_cast<size_t>(bit + t)] = of[static_cast<size_t>(t)] ^ power;
    }
  }
};

// a b mod P, four bits of b at a time from the top (a carry-less product, which not every
// host has an instruction for): the running product times x^4, its overflow folded back, and
// a times those four bits from a table of a's 16 multiples.
LanePolynomial Times(LanePolynomial a, LanePolynomial b, const Overflow& overflow) {
  std::array<LanePolynomial, 16> multiples;
  multiples[1] = a;
  for (size_t k = 2; k < 16; k += 2) {
    multiples[k] = TimesX(multiples[k / 2]);
    multiples[k + 1] = multiples[k] ^ a;
  }
  LanePolynomial product;
  for (int at = 124; at >= 0; at -= 4) {
    const uint64_t top = product.high >> 60;
    product = {product.low << 4, product.high << 4 | product.low >> 60};
    product = product ^ overflow.of[top];
    const uint64_t bits = at >= 64 ? b.high >> (at - 64) : b.low >> at;
    product = product ^ multiples[bits & 15];
  }
  return product;
}

// x^(k 256^j) mod P for every byte k and each of the 8 bytes j of a step count: a count's
// polynomial is the product of its bytes' entries, one product for each byte past the first
// that is not 0 (a month's counts have two or three).
struct Powers {
  Overflow overflow;
  std::array<std::array<LanePolynomial, 256>, 8> of;

  Powers() {
    LanePolynomial base = {2, 0};  // x^(256^j)
    for (auto& byte : of) {
      byte[0] = {1, 0};
      for (size_t k = 1; k < 256; ++k) byte[k] = Times(byte[k - 1], base, overflow);
      base = Times(byte[255], base, overflow);
    }
  }
};

}  // namespace

LanePolynomial JumpPolynomial(uint64_t steps) {
  // Made at the first jump, by whichever thread comes first; the others wait for it.
  static const Powers powers;
  LanePolynomial jump = powers.of[0][steps & 255];
  for (size_t byte = 1; byte < 8; ++byte) {
    const uint64_t k = (steps >> (8 * byte)) & 255;
    if (k != 0) jump = Times(jump, powers.of[byte][k], powers.overflow);
  }
  return jump;
}

}  // namespace vd
