// SPDX-License-Identifier: MIT
#include "text/number_text.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace vd {

namespace {

// The digits of a non-zero finite single: 7 significant digits rounded on the decimal digits
// of its 16-digit expansion, then laid out in fixed or scientific form.
std::string RealDigits(float magnitude) {
  // "d.ddddddddddddddde+XX": the value correctly rounded to 16 significant digits.
  char expansion[40];
  std::snprintf(expansion, sizeof expansion, "%.15e", static_cast<double>(magnitude));
  std::string digits;
  digits.push_back(expansion[0]);
  digits.append(expansion + 2, 15);
  int exponent = std::atoi(expansion + 18);  // of the first digit

  // Round to 7 digits by the eighth decimal digit, carrying leftwards.
  std::string d = digits.substr(0, 7);
  if (digits[7] >= '5') {
    int i = 6;
    while (i >= 0 && d[static_cast<size_t>(i)] == '9') d[static_cast<size_t>(i--)] = '0';
    if (i < 0) {
      d.insert(d.begin(), '1');
      d.pop_back();
      ++exponent;
    } else {
      ++d[static_cast<size_t>(i)];
    }
  }
  while (d.size() > 1 && d.back() == '0') d.pop_back();

  // The value is D x 10^e.
  const int n = static_cast<int>(d.size());
  const int e = exponent - n + 1;
  std::string out;
  if (std::abs(e) > 7 || e + n > 7) {
    out.push_back(d[0]);
    if (n > 1) out.append(".").append(d, 1);
    char power[16];
    std::snprintf(power, sizeof power, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    out += power;
  } else if (e + n <= 0) {
    out.append(".").append(static_cast<size_t>(-(e + n)), '0').append(d);
  } else if (e >= 0) {
    out.append(d).append(static_cast<size_t>(e), '0');
  } else {
    const size_t whole = static_cast<size_t>(e + n);
    out.append(d, 0, whole).append(".").append(d, whole);
  }
  return out;
}

}  // namespace

std::string NumberText(int32_t n) {
  // Spelled out from the end in one buffer: a busy month prints a system number per battle.
  std::array<char, 12> digits{};
  auto at = digits.end();
  uint32_t magnitude = n < 0 ? 0u - static_cast<uint32_t>(n) : static_cast<uint32_t>(n);
  do {
    *--at = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  *--at = n < 0 ? '-' : ' ';
  return std::string(at, digits.end());
}

std::string NumberText(float x) {
  if (x == 0) return " 0";  // negative zero too
  std::string text(1, std::signbit(x) ? '-' : ' ');
  // Not produced by the game's arithmetic; spelled out rather than left undefined.
  if (std::isnan(x)) return " NaN";
  if (std::isinf(x)) return text.append("Inf");
  return text.append(RealDigits(std::fabs(x)));
}

std::string PrintedNumber(int32_t n) { return NumberText(n) + " "; }

std::string PrintedNumber(float x) { return NumberText(x) + " "; }

}  // namespace vd
