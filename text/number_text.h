// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>

namespace vd {

// Number text: a blank (zero and positive) or "-", then the digits; no trailing blank.
std::string NumberText(int32_t n);
// The same for a single, digits by the real number rule (7 significant digits, scientific form
// past 7 digits of exponent range): 2.5 -> " 2.5", 1/3 -> " .3333333", 1E+07 -> " 1E+07".
std::string NumberText(float x);

// The printed number: the number text and one blank.
std::string PrintedNumber(int32_t n);
std::string PrintedNumber(float x);

}  // namespace vd
