// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

namespace vd {

// The number at the start of a text, in double precision. Blanks, tabs, CR and LF are skipped
// anywhere in a decimal number; optional sign, digits, "." digits, exponent E/D; reading stops
// at the first byte that cannot continue it; no number gives 0. "&H"/"&O" start a hexadecimal
// or octal integer. A type character directly after the number: "!" "#" change nothing, "%"
// demands a whole number in -32768..32767 and "&" a whole 32-bit number, else "Type mismatch".
double ParseNumber(std::string_view text);

}  // namespace vd
