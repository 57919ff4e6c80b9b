#pragma once

#include <cfloat>
#include <cstdint>

namespace vd {

// Every expression of the game is evaluated with a 64-bit significand, rounded to nearest.
using Extended = long double;
static_assert(LDBL_MANT_DIG == 64,
              "vdnight needs long double with a 64-bit significand (x87 extended precision) to "
              "reproduce the game's arithmetic; this host's long double is different");

// floor, held as a real.
Extended Floor(Extended x);
// Real to integer: nearest, halves to the even neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
// No range check; the value must fit an int64.
int64_t RoundHalfEven(Extended x);
// Stores into an integer field: rounds halves to even; outside the field's range "Overflow".
int16_t ToInt16(Extended x, const char* place);
int32_t ToInt32(Extended x, const char* place);
// The same, but a value outside the range stores the nearest value the field holds.
int16_t SaturateInt16(Extended x);
int32_t SaturateInt32(Extended x);

}  // namespace vd
