// SPDX-License-Identifier: MIT
// How a lane of the run's generator reaches its state after any number of steps at once.
#pragma once

#include <cstdint>

namespace vd {

// A polynomial over GF(2) of degree below 128: bit i of `low` (and bit i - 64 of `high`) is
// the coefficient of x^i.
struct LanePolynomial {
  uint64_t low = 0;
  uint64_t high = 0;
};

// xoshiro128's step is linear over GF(2) on a lane's 128 bits of state, and its characteristic
// polynomial P (of degree 128) is zero at the step. So the state after `steps` steps is the
// sum of the states after i steps, for each i < 128 whose coefficient in x^steps mod P is 1:
// that remainder, from a table made once and a few products.
LanePolynomial JumpPolynomial(uint64_t steps);

}  // namespace vd
