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

// The stores into integer fields in their general form: the nearest whole number through
// Floor and the comparisons, whatever the operand.
int16_t GeneralToInt16(const Extended& x, const char* place);
int32_t GeneralToInt32(const Extended& x, const char* place);
int16_t GeneralSaturateInt16(const Extended& x);
int32_t GeneralSaturateInt32(const Extended& x);

}  // namespace vd
