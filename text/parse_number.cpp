// SPDX-License-Identifier: MIT
// ParseNumber: the number at the start of a text, as the game reads it.
#include "text/parse_number.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/failure.h"

namespace vd {

namespace {

constexpr const char* kPlace = "ParseNumber";

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads a decimal number with blanks, tabs, CR and LF skipped wherever they stand.
class DecimalReader {
 public:
  explicit DecimalReader(std::string_view text) : text_(text) {}

  // The next byte that is not a blank, or 0 at the end (NUL never continues a number).
  char Peek() {
    while (pos_ < text_.size() && IsSpace(text_[pos_])) ++pos_;
    return pos_ < text_.size() ? text_[pos_] : '\0';
  }
  void Next() { ++pos_; }

 private:
  std::string_view text_;
  size_t pos_ = 0;
};

// "&H..." or "&O...": an unsigned run of digits taken as a 16-bit two's complement integer
// when it fits 16 bits and as a 32-bit one when it fits 32 bits, as integer constants are.
double RadixInteger(std::string_view digits, int radix, size_t& used) {
  uint64_t value = 0;
  used = 0;
  for (; used < digits.size(); ++used) {
    const char c = digits[used];
    int digit;
    if (IsDigit(c)) {
      digit = c - '0';
    } else if (c >= 'A' && c <= 'F') {
      digit = c - 'A' + 10;
    } else if (c >= 'a' && c <= 'f') {
      digit = c - 'a' + 10;
    } else {
      break;
    }
    if (digit >= radix) break;
    value = value * static_cast<uint64_t>(radix) + static_cast<uint64_t>(digit);
    if (value > 0xFFFFFFFFu) Fail(FailureText::kOverflow, kPlace);
  }
  if (value <= 0xFFFFu) return static_cast<int16_t>(static_cast<uint16_t>(value));
  return static_cast<int32_t>(static_cast<uint32_t>(value));
}

double Decimal(DecimalReader& in) {
  std::string digits;  // every digit of the mantissa, the point left out
  long exponent = 0;   // of the last digit of `digits`
  bool negative = false;
  if (in.Peek() == '+' || in.Peek() == '-') {
    negative = in.Peek() == '-';
    in.Next();
  }
  for (char c = in.Peek(); IsDigit(c); c = in.Peek()) {
    digits.push_back(c);
    in.Next();
  }
  if (in.Peek() == '.') {
    in.Next();
    for (char c = in.Peek(); IsDigit(c); c = in.Peek()) {
      digits.push_back(c);
      --exponent;
      in.Next();
    }
  }
  const char e = in.Peek();
  if (!digits.empty() && (e == 'E' || e == 'e' || e == 'D' || e == 'd')) {
    in.Next();
    bool negativeExponent = false;
    if (in.Peek() == '+' || in.Peek() == '-') {
      negativeExponent = in.Peek() == '-';
      in.Next();
    }
    long written = 0;
    for (char c = in.Peek(); IsDigit(c); c = in.Peek()) {
      if (written < 100000) written = written * 10 + (c - '0');  // far past any double
      in.Next();
    }
    exponent += negativeExponent ? -written : written;
  }
  if (digits.empty()) return 0;

  // strtod rounds correctly to nearest, subnormals included. The text has no point, so the
  // locale's decimal separator cannot matter. Out of range, it gives infinity or zero.
  const std::string number = digits + "e" + std::to_string(exponent);
  const double value = std::strtod(number.c_str(), nullptr);
  if (std::isinf(value)) Fail(FailureText::kOverflow, kPlace);
  if (value == 0) return 0;  // never a negative zero
  return negative ? -value : value;
}

// A type character directly after the number.
void CheckType(char type, double value) {
  if (type == '%') {
    if (value != std::floor(value) || value < -32768.0 || value > 32767.0) {
      Fail(FailureText::kTypeMismatch, kPlace);
    }
  } else if (type == '&') {
    if (value != std::floor(value) || value < -2147483648.0 || value > 2147483647.0) {
      Fail(FailureText::kTypeMismatch, kPlace);
    }
  }
}

bool IsTypeCharacter(char c) { return c == '!' || c == '#' || c == '%' || c == '&'; }

}  // namespace

double ParseNumber(std::string_view text) {
  DecimalReader in(text);
  const char first = in.Peek();
  const size_t start = text.find_first_not_of(" \t\r\n");
  if (first == '&' && start + 1 < text.size()) {
    const char radix = text[start + 1];
    if (radix == 'H' || radix == 'h' || radix == 'O' || radix == 'o') {
      const std::string_view digits = text.substr(start + 2);
      size_t used = 0;
      const double value = RadixInteger(digits, radix == 'H' || radix == 'h' ? 16 : 8, used);
      if (used < digits.size() && IsTypeCharacter(digits[used])) CheckType(digits[used], value);
      return value;
    }
  }
  const double value = Decimal(in);
  const char after = in.Peek();
  if (IsTypeCharacter(after)) CheckType(after, value);
  return value;
}

}  // namespace vd
