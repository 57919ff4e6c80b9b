// SPDX-License-Identifier: MIT
#pragma once

#include <compare>
#include <concepts>
#include <cstdint>

namespace vd {

// The game evaluates every expression in the x87 extended format: a 64-bit significand with an
// explicit leading bit, a 15-bit exponent, round to nearest even on every operation, and a
// second rounding when a result is stored into a single or a double. This type is that format
// on every host, whatever the compiler's long double is, so a month gives the same bytes on a
// PC, a Raspberry Pi or a big-endian server. + - x / and floor are done by a well-tried
// multiple-precision library set to 64 bits; the square root, the conversions and the NaN rules
// are whole-number code of this type's own.
class Extended {
 public:
  constexpr Extended() = default;  // +0
  // Whole numbers up to 64 bits are exact, so they convert implicitly.
  template <std::integral Int>
  Extended(Int value) : Extended(FromInteger(static_cast<int64_t>(value))) {}
  // Singles and doubles are exact too, but the conversion is kept visible at every use.
  explicit Extended(float value);
  explicit Extended(double value);

  // Rounds to nearest even, into the subnormals and to infinity as a store from the x87 does.
  explicit operator float() const;
  explicit operator double() const;

  // The value in the x87's own 80-bit layout: sign and biased exponent, then the significand.
  static Extended FromBits(uint16_t signExponent, uint64_t significand);
  uint16_t SignExponent() const { return signExponent_; }
  uint64_t Significand() const { return significand_; }

  bool IsNan() const;

  friend Extended operator+(const Extended& a, const Extended& b);
  friend Extended operator-(const Extended& a, const Extended& b);
  friend Extended operator*(const Extended& a, const Extended& b);
  friend Extended operator/(const Extended& a, const Extended& b);
  friend Extended operator-(const Extended& a);
  Extended& operator+=(const Extended& b) { return *this = *this + b; }
  Extended& operator-=(const Extended& b) { return *this = *this - b; }

  // NaN is unordered and unequal to everything; -0 equals +0.
  friend std::partial_ordering operator<=>(const Extended& a, const Extended& b);
  friend bool operator==(const Extended& a, const Extended& b) {
    return (a <=> b) == std::partial_ordering::equivalent;
  }

 private:
  static Extended FromInteger(int64_t value);

  uint64_t significand_ = 0;
  uint16_t signExponent_ = 0;
};

Extended Sqrt(const Extended& x);
// floor, held as a real.
Extended Floor(const Extended& x);
// Real to integer: nearest, halves to the even neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
// Beyond the int64 range the nearest int64 (infinities too); NaN gives 0.
int64_t RoundHalfEven(const Extended& x);
// Stores into an integer field: rounds halves to even; outside the field's range "Overflow".
int16_t ToInt16(const Extended& x, const char* place);
int32_t ToInt32(const Extended& x, const char* place);
// The same, but a value outside the range stores the nearest value the field holds.
int16_t SaturateInt16(const Extended& x);
int32_t SaturateInt32(const Extended& x);

}  // namespace vd
