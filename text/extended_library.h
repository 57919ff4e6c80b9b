// SPDX-License-Identifier: MIT
#pragma once

#include "text/extended.h"

namespace vd {

// The multiple-precision library's general form of + - x / and floor, as Extended computes
// them for the operands its whole-number code leaves alone. Every operand may be given here,
// so the tests can hold the whole-number code to the library's results bit for bit.
Extended LibrarySum(const Extended& a, const Extended& b);
Extended LibraryDifference(const Extended& a, const Extended& b);
Extended LibraryProduct(const Extended& a, const Extended& b);
Extended LibraryQuotient(const Extended& a, const Extended& b);
Extended LibraryFloor(const Extended& x);

}  // namespace vd
