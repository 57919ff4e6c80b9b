// SPDX-License-Identifier: MIT
#include "text/extended.h"

#include <bit>
#include <boost/multiprecision/cpp_bin_float.hpp>
#include <climits>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "platform/failure.h"
#include "text/extended_library.h"
#include "text/wide_number.h"

namespace vd {

namespace {

// 64 significand bits, exponents of the x87 extended range, exact rounding to nearest even on
// + - x / and floor. Held only inside this file: callers see the x87 bit layout.
using Number = boost::multiprecision::cpp_bin_float_double_extended;
using Backend = Number::backend_type;

constexpr int kBias = 16383;
constexpr uint16_t kSignBit = 0x8000;
constexpr uint16_t kMaxExponent = 0x7FFF;
constexpr uint64_t kLeadingBit = uint64_t{1} << 63;
constexpr uint64_t kQuietBit = uint64_t{1} << 62;
// The x87's "real indefinite": the NaN an invalid operation gives.
constexpr uint16_t kIndefiniteSignExponent = 0xFFFF;
constexpr uint64_t kIndefiniteSignificand = kLeadingBit | kQuietBit;

uint16_t ExponentOf(const Extended& x) { return x.SignExponent() & kMaxExponent; }
bool NegativeOf(const Extended& x) { return (x.SignExponent() & kSignBit) != 0; }
bool IsZero(const Extended& x) { return ExponentOf(x) == 0; }
bool IsInfinity(const Extended& x) {
  return ExponentOf(x) == kMaxExponent && x.Significand() == kLeadingBit;
}
Extended Indefinite() {
  return Extended::FromBits(kIndefiniteSignExponent, kIndefiniteSignificand);
}
Extended Quiet(const Extended& x) {
  return Extended::FromBits(x.SignExponent(), x.Significand() | kQuietBit);
}

// The NaN an operation with a NaN operand gives, as the x87 chooses it: a quiet NaN before a
// signalling one, else the larger significand, else the positive one; always made quiet.
Extended PropagatedNan(const Extended& a, const Extended& b) {
  if (!b.IsNan()) return Quiet(a);
  if (!a.IsNan()) return Quiet(b);
  const bool aQuiet = (a.Significand() & kQuietBit) != 0;
  const bool bQuiet = (b.Significand() & kQuietBit) != 0;
  if (aQuiet != bQuiet) return Quiet(aQuiet ? a : b);
  if (a.Significand() != b.Significand()) return Quiet(a.Significand() > b.Significand() ? a : b);
  return Quiet(NegativeOf(a) ? b : a);
}

// Only finite values and infinities reach the library; zeros keep their sign. The game's
// operands (singles, doubles, 32-bit integers, a few operations deep) never come near the
// extended subnormals, which the library does not hold: such an input counts as zero.
Number ToNumber(const Extended& x) {
  Number n;
  Backend& b = n.backend();
  const uint16_t exponent = ExponentOf(x);
  if (exponent == 0) {
    b.exponent() = Backend::exponent_zero;
  } else if (exponent == kMaxExponent) {
    b.exponent() = Backend::exponent_infinity;
  } else {
    b.bits() = static_cast<unsigned long long>(x.Significand());
    b.exponent() = exponent - kBias;
  }
  b.sign() = NegativeOf(x);
  return n;
}

Extended FromNumber(const Number& n) {
  const Backend& b = n.backend();
  const uint16_t sign = b.sign() ? kSignBit : 0;
  switch (b.exponent()) {
    case Backend::exponent_zero:
      return Extended::FromBits(sign, 0);
    case Backend::exponent_infinity:
      return Extended::FromBits(sign | kMaxExponent, kLeadingBit);
    case Backend::exponent_nan:
      return Indefinite();
    default:
      break;
  }
  uint64_t significand = 0;
  constexpr unsigned kLimbBits = sizeof(*b.bits().limbs()) * CHAR_BIT;
  for (unsigned i = 0; i < b.bits().size(); ++i) {
    significand |= static_cast<uint64_t>(b.bits().limbs()[i]) << (i * kLimbBits);
  }
  return Extended::FromBits(static_cast<uint16_t>(sign | (b.exponent() + kBias)), significand);
}

// The sum of two finite non-zero values whose exponents are 65 or more apart, rounded to
// nearest even. The library rounds such sums one unit too low when the smaller value is
// subtracted; here the larger value is the result, except just below a power of two.
std::optional<Extended> FarApartSum(const Extended& a, const Extended& b) {
  if (a.IsNan() || b.IsNan() || IsZero(a) || IsZero(b) || IsInfinity(a) || IsInfinity(b)) {
    return std::nullopt;
  }
  const bool aLarger = ExponentOf(a) > ExponentOf(b);
  const Extended& larger = aLarger ? a : b;
  const Extended& smaller = aLarger ? b : a;
  const int apart = ExponentOf(larger) - ExponentOf(smaller);
  if (apart < 65) return std::nullopt;
  // The smaller is below 2^-64 of the larger, so less than half its unit: only a subtraction
  // from an exact power of two, whose unit below is half as large, can move the result, and
  // only when the smaller is at least a quarter unit and not exactly that (a tie, kept even).
  const bool subtracts = NegativeOf(larger) != NegativeOf(smaller);
  if (apart == 65 && subtracts && larger.Significand() == kLeadingBit &&
      smaller.Significand() != kLeadingBit && ExponentOf(larger) > 1) {
    return Extended::FromBits(static_cast<uint16_t>(larger.SignExponent() - 1), ~uint64_t{0});
  }
  return larger;
}

double Approximately(const Wide& a) {
  return std::ldexp(static_cast<double>(a.high), 64) + static_cast<double>(a.low);
}

// The root of a whole number in [2^126, 2^128), rounded to nearest (a root of a whole number
// is never exactly half-way); 0 stands for 2^64. A double gives the first 50 or so bits, one
// step of Newton's method the rest, and whole-number squares make the result exact.
uint64_t RoundedRoot(const Wide& x) {
  const double guess = std::sqrt(Approximately(x));
  uint64_t root = guess >= 0x1p64 ? ~uint64_t{0} : static_cast<uint64_t>(guess);
  const Wide square = Square(root);
  const double error =
      square <= x ? Approximately(Minus(x, square)) : -Approximately(Minus(square, x));
  // Roots just below 2^64 must not step past it.
  const int64_t step = std::llround(error / (2.0 * static_cast<double>(root)));
  const uint64_t up = static_cast<uint64_t>(step);
  root = step > 0 && root > ~uint64_t{0} - up ? ~uint64_t{0} : root + up;
  while (Square(root) > x) --root;
  while (root != ~uint64_t{0} && Square(root + 1) <= x) ++root;
  // Round up when x lies above (root + 1/2)^2 = root^2 + root + 1/4, that is past root^2 + root.
  const Wide rest = Minus(x, Square(root));
  return rest > Wide{0, root} ? root + 1 : root;
}

// The exact arithmetic of finite operands, done here in whole numbers: the month's millions of
// operations are all of that kind and the library's general form costs many times more. A
// division by zero, an unnormal operand or a result whose exponent comes anywhere near the ends
// of the range is left to the library (the Ordinary functions return false), which decides it
// as it always has.
constexpr int kOrdinaryExponent = 16000;

// A result in the x87 layout, or none. Small enough to come back in registers, where an optional
// Extended, or an Extended through a reference, goes through memory at a cost comparable to the
// arithmetic itself.
struct Outcome {
  uint64_t significand = 0;
  uint16_t signExponent = 0;
  bool handled = false;
};
constexpr Outcome kUnhandled{};
Outcome Handled(const Extended& x) { return {x.Significand(), x.SignExponent(), true}; }
Extended Value(const Outcome& outcome) {
  return Extended::FromBits(outcome.signExponent, outcome.significand);
}

// A finite non-zero value with its leading bit where it belongs.
bool IsOrdinary(const Extended& x) {
  const uint16_t exponent = ExponentOf(x);
  return exponent != 0 && exponent != kMaxExponent && (x.Significand() & kLeadingBit) != 0;
}

int UnbiasedExponentOf(const Extended& x) { return ExponentOf(x) - kBias; }

// (high + low / 2^64) x 2^(exponent - 63), high's top bit set, rounded to nearest even.
Outcome Rounded(bool negative, int exponent, uint64_t high, uint64_t low) {
  if (low > kLeadingBit || (low == kLeadingBit && (high & 1) != 0)) {
    if (++high == 0) {
      high = kLeadingBit;
      ++exponent;
    }
  }
  if (exponent > kOrdinaryExponent || exponent < -kOrdinaryExponent) return kUnhandled;
  return {high, static_cast<uint16_t>((negative ? kSignBit : 0) | (exponent + kBias)), true};
}

// A signed zero; the sign as the x87 gives it for the product or quotient of these two.
Extended ZeroOfSigns(const Extended& a, const Extended& b) {
  return Extended::FromBits(NegativeOf(a) != NegativeOf(b) ? kSignBit : 0, 0);
}

Outcome OrdinaryProduct(const Extended& a, const Extended& b) {
  if ((IsZero(a) && (IsZero(b) || IsOrdinary(b))) || (IsZero(b) && IsOrdinary(a))) {
    return Handled(ZeroOfSigns(a, b));
  }
  if (!IsOrdinary(a) || !IsOrdinary(b)) return kUnhandled;
  const bool negative = NegativeOf(a) != NegativeOf(b);
  const int exponent = UnbiasedExponentOf(a) + UnbiasedExponentOf(b);
  // The product of two significands in [2^63, 2^64) lies in [2^126, 2^128).
  const Wide p = Multiply(a.Significand(), b.Significand());
  if ((p.high & kLeadingBit) != 0) return Rounded(negative, exponent + 1, p.high, p.low);
  return Rounded(negative, exponent, (p.high << 1) | (p.low >> 63), p.low << 1);
}

Outcome OrdinaryQuotient(const Extended& a, const Extended& b) {
  if (IsZero(a) && IsOrdinary(b)) {
    return Handled(ZeroOfSigns(a, b));
  }
  if (!IsOrdinary(a) || !IsOrdinary(b)) return kUnhandled;
  const bool negative = NegativeOf(a) != NegativeOf(b);
  const uint64_t x = a.Significand();
  const uint64_t y = b.Significand();
  // x / y lies in (1/2, 2): scaled by 2^63 or 2^64 the whole quotient has its top bit set.
  int exponent = UnbiasedExponentOf(a) - UnbiasedExponentOf(b);
  Wide scaled{x >> 1, x << 63};
  if (x < y) {
    scaled = {x, 0};
    --exponent;
  }
  uint64_t remainder = 0;
  uint64_t whole = Divide(scaled, y, remainder);
  // Against half the divisor: above rounds up, exactly half only to an even quotient.
  const uint64_t belowHalf = y - remainder;
  if (remainder > belowHalf || (remainder == belowHalf && (whole & 1) != 0)) {
    if (++whole == 0) {
      whole = kLeadingBit;
      ++exponent;
    }
  }
  return Rounded(negative, exponent, whole, 0);
}

// Exponents at most 64 apart (FarApartSum takes the others): both significands fit one
// 128-bit window, so the exact sum or difference is there to round.
Outcome OrdinarySum(const Extended& a, const Extended& b) {
  // A zero changes nothing; two zeros sum to -0 only when both are -0.
  if (IsZero(b) && (IsZero(a) || IsOrdinary(a))) {
    return Handled(IsZero(a) ? Extended::FromBits(NegativeOf(a) && NegativeOf(b) ? kSignBit : 0, 0)
                             : a);
  }
  if (IsZero(a) && IsOrdinary(b)) return Handled(b);
  if (!IsOrdinary(a) || !IsOrdinary(b)) return kUnhandled;
  const bool aLarger = ExponentOf(a) > ExponentOf(b) ||
                       (ExponentOf(a) == ExponentOf(b) && a.Significand() >= b.Significand());
  const Extended& larger = aLarger ? a : b;
  const Extended& smaller = aLarger ? b : a;
  const int apart = ExponentOf(larger) - ExponentOf(smaller);
  if (apart > 64) return kUnhandled;
  // larger = (high, 0) and smaller = (sHigh, sLow) in units of 2^(exponent - 127).
  const uint64_t high = larger.Significand();
  const uint64_t s = smaller.Significand();
  const uint64_t sHigh = apart == 64 ? 0 : s >> apart;
  const uint64_t sLow = apart == 0 ? 0 : s << (64 - apart);
  const int exponent = UnbiasedExponentOf(larger);
  const bool negative = NegativeOf(larger);
  if (NegativeOf(a) == NegativeOf(b)) {
    const uint64_t sumHigh = high + sHigh;
    if (sumHigh >= high) return Rounded(negative, exponent, sumHigh, sLow);
    // A carry: one place right, the bit shifted out kept as a sticky bit.
    return Rounded(negative, exponent + 1, kLeadingBit | (sumHigh >> 1),
                   (sumHigh << 63) | (sLow >> 1) | (sLow & 1));
  }
  // larger - smaller, never below zero; an exact zero is +0.
  const uint64_t differenceLow = 0 - sLow;
  const uint64_t differenceHigh = high - sHigh - (sLow != 0 ? 1 : 0);
  if (differenceHigh == 0 && differenceLow == 0) return Handled(Extended());
  if (differenceHigh == 0) {
    const int shift = std::countl_zero(differenceLow);
    return Rounded(negative, exponent - 64 - shift, differenceLow << shift, 0);
  }
  const int shift = std::countl_zero(differenceHigh);
  if (shift == 0) return Rounded(negative, exponent, differenceHigh, differenceLow);
  return Rounded(negative, exponent - shift,
                 (differenceHigh << shift) | (differenceLow >> (64 - shift)),
                 differenceLow << shift);
}

// floor of a finite non-zero value: the fraction's bits cleared, and a negative value with a
// fraction one further from zero.
Outcome OrdinaryFloor(const Extended& x) {
  if (!IsOrdinary(x)) return kUnhandled;
  const int exponent = UnbiasedExponentOf(x);
  const bool negative = NegativeOf(x);
  if (exponent >= 63) return Handled(x);
  if (exponent < 0) return Handled(negative ? Extended(-1) : Extended());
  const uint64_t fraction = (kLeadingBit >> exponent) - 1;
  const uint64_t whole = x.Significand() & ~fraction;
  if (!negative || whole == x.Significand()) return {whole, x.SignExponent(), true};
  const uint64_t further = whole + (fraction + 1);
  if (further == 0) return {kLeadingBit, static_cast<uint16_t>(x.SignExponent() + 1), true};
  return {further, x.SignExponent(), true};
}

template <typename Operation>
Extended Arithmetic(const Extended& a, const Extended& b, Operation operation) {
  if (a.IsNan() || b.IsNan()) return PropagatedNan(a, b);
  return FromNumber(operation(ToNumber(a), ToNumber(b)));
}

// An IEEE binary value (sign, biased exponent, fraction without the hidden bit) widened
// exactly; a signalling NaN becomes quiet, as an x87 load makes it.
Extended Widen(bool negative, uint32_t biased, uint64_t fraction, int fractionBits, int bias,
               uint32_t maxBiased) {
  const uint16_t sign = negative ? kSignBit : 0;
  if (biased == maxBiased) {
    if (fraction == 0) return Extended::FromBits(sign | kMaxExponent, kLeadingBit);
    return Extended::FromBits(sign | kMaxExponent,
                              kLeadingBit | kQuietBit | (fraction << (63 - fractionBits)));
  }
  if (biased == 0 && fraction == 0) return Extended::FromBits(sign, 0);
  // value = whole x 2^power, whole an integer.
  const uint64_t whole = biased == 0 ? fraction : fraction | (uint64_t{1} << fractionBits);
  const int power = (biased == 0 ? 1 : static_cast<int>(biased)) - bias - fractionBits;
  const int shift = std::countl_zero(whole);
  const int exponent = power + 63 - shift;
  return Extended::FromBits(static_cast<uint16_t>(sign | (exponent + kBias)), whole << shift);
}

// Rounds to an IEEE binary format of `precision` significand bits, to nearest even, with its
// subnormals, overflow to infinity and NaN significands cut to the field, as an x87 store.
uint64_t Narrow(const Extended& x, int precision, int minExponent, uint32_t maxBiased) {
  const int fractionBits = precision - 1;
  const int signShift = precision - 1 + std::bit_width(maxBiased);
  const uint64_t sign = NegativeOf(x) ? uint64_t{1} << signShift : 0;
  const uint64_t infinity = static_cast<uint64_t>(maxBiased) << fractionBits;
  if (x.IsNan()) return sign | infinity | (x.Significand() << 1 >> (64 - fractionBits));
  if (IsInfinity(x)) return sign | infinity;
  if (IsZero(x)) return sign;

  const int exponent = ExponentOf(x) - kBias;  // value in [2^exponent, 2^(exponent + 1))
  int dropped = 64 - precision;
  if (exponent < minExponent) dropped += minExponent - exponent;
  if (dropped >= 65) return sign;
  const uint64_t significand = x.Significand();
  uint64_t kept = dropped == 64 ? 0 : significand >> dropped;
  const uint64_t rest = dropped == 64 ? significand : significand & ((uint64_t{1} << dropped) - 1);
  const uint64_t half = uint64_t{1} << (dropped - 1);
  if (rest > half || (rest == half && (kept & 1) != 0)) ++kept;
  // A subnormal's `kept` is its field as it stands, and a carry out of it reaches the lowest
  // normal exponent by itself; a normal's hidden bit carries into the exponent the same way.
  if (exponent < minExponent) return sign | kept;
  const int64_t biased = exponent - minExponent + 1;
  if (biased >= static_cast<int64_t>(maxBiased)) return sign | infinity;
  const uint64_t bits = (static_cast<uint64_t>(biased - 1) << fractionBits) + kept;
  return sign | (bits >= infinity ? infinity : bits);
}

// The whole number an integral Extended holds, |value| < 2^63 or exactly -2^63.
int64_t WholeValue(const Extended& x) {
  if (IsZero(x)) return 0;
  const int exponent = ExponentOf(x) - kBias;
  if (exponent < 0) return 0;
  const uint64_t magnitude = exponent >= 63 ? x.Significand() : x.Significand() >> (63 - exponent);
  return NegativeOf(x) ? static_cast<int64_t>(~magnitude + 1) : static_cast<int64_t>(magnitude);
}

// Nearest whole number, ties to the even neighbour, still as a real. The fractional part of
// an Extended is exactly representable, so the comparisons with a half are exact.
Extended NearestEven(const Extended& x) {
  if (x.IsNan() || IsInfinity(x)) return x;
  const Extended half(0.5);
  const Extended below = Floor(x);
  const Extended fraction = x - below;
  if (fraction > half) return below + 1;
  if (fraction < half) return below;
  return Floor(below * half) * 2 == below ? below : below + 1;
}

// x to the nearest whole number, halves to the even one, straight from the bits, for a zero or
// an ordinary value below 2^62 in size; false for the others.
bool OrdinaryNearest(const Extended& x, int64_t& nearest) {
  if (IsZero(x)) {
    nearest = 0;
    return true;
  }
  if (!IsOrdinary(x)) return false;
  const int exponent = UnbiasedExponentOf(x);
  if (exponent > 61) return false;
  uint64_t whole = 0;
  uint64_t fraction = x.Significand();  // the bits below the units, from the top
  if (exponent >= 0) {
    whole = x.Significand() >> (63 - exponent);
    fraction = x.Significand() << (exponent + 1);
  } else if (exponent < -1) {
    fraction = 1;  // below a half
  }
  if (fraction > kLeadingBit || (fraction == kLeadingBit && (whole & 1) != 0)) ++whole;
  nearest = NegativeOf(x) ? -static_cast<int64_t>(whole) : static_cast<int64_t>(whole);
  return true;
}

template <typename Int>
Int StoreCheckedInGeneral(const Extended& x, const char* place) {
  const Extended r = NearestEven(x);
  // NaN fails both comparisons, so it is caught too.
  if (!(r >= Extended(std::numeric_limits<Int>::min()) &&
        r <= Extended(std::numeric_limits<Int>::max()))) {
    Fail(FailureText::kOverflow, std::string(place != nullptr ? place : ""));
  }
  return static_cast<Int>(WholeValue(r));
}

template <typename Int>
Int StoreChecked(const Extended& x, const char* place) {
  if (int64_t nearest = 0; OrdinaryNearest(x, nearest)) {
    if (nearest < std::numeric_limits<Int>::min() || nearest > std::numeric_limits<Int>::max()) {
      Fail(FailureText::kOverflow, std::string(place != nullptr ? place : ""));
    }
    return static_cast<Int>(nearest);
  }
  return StoreCheckedInGeneral<Int>(x, place);
}

template <typename Int>
Int StoreSaturatedInGeneral(const Extended& x) {
  if (x.IsNan()) return 0;
  const Extended r = NearestEven(x);
  if (r <= Extended(std::numeric_limits<Int>::min())) return std::numeric_limits<Int>::min();
  if (r >= Extended(std::numeric_limits<Int>::max())) return std::numeric_limits<Int>::max();
  return static_cast<Int>(WholeValue(r));
}

template <typename Int>
Int StoreSaturated(const Extended& x) {
  if (int64_t nearest = 0; OrdinaryNearest(x, nearest)) {
    if (nearest <= std::numeric_limits<Int>::min()) return std::numeric_limits<Int>::min();
    if (nearest >= std::numeric_limits<Int>::max()) return std::numeric_limits<Int>::max();
    return static_cast<Int>(nearest);
  }
  return StoreSaturatedInGeneral<Int>(x);
}

}  // namespace

Extended Extended::FromBits(uint16_t signExponent, uint64_t significand) {
  Extended x;
  x.signExponent_ = signExponent;
  x.significand_ = significand;
  return x;
}

Extended Extended::FromInteger(int64_t value) {
  if (value == 0) return Extended();
  const uint16_t sign = value < 0 ? kSignBit : 0;
  const uint64_t magnitude =
      value < 0 ? ~static_cast<uint64_t>(value) + 1 : static_cast<uint64_t>(value);
  const int shift = std::countl_zero(magnitude);
  return FromBits(static_cast<uint16_t>(sign | (63 - shift + kBias)), magnitude << shift);
}

Extended::Extended(float value) {
  const auto bits = std::bit_cast<uint32_t>(value);
  *this = Widen((bits >> 31) != 0, (bits >> 23) & 0xFF, bits & 0x7FFFFF, 23, 127, 0xFF);
}

Extended::Extended(double value) {
  const auto bits = std::bit_cast<uint64_t>(value);
  *this = Widen((bits >> 63) != 0, static_cast<uint32_t>((bits >> 52) & 0x7FF),
                bits & 0xFFFFFFFFFFFFF, 52, 1023, 0x7FF);
}

Extended::operator float() const {
  return std::bit_cast<float>(static_cast<uint32_t>(Narrow(*this, 24, -126, 0xFF)));
}

Extended::operator double() const { return std::bit_cast<double>(Narrow(*this, 53, -1022, 0x7FF)); }

bool Extended::IsNan() const {
  return ExponentOf(*this) == kMaxExponent && significand_ != kLeadingBit;
}

Extended LibrarySum(const Extended& a, const Extended& b) {
  if (const std::optional<Extended> farApart = FarApartSum(a, b)) return *farApart;
  return Arithmetic(a, b, [](const Number& x, const Number& y) { return x + y; });
}

Extended LibraryDifference(const Extended& a, const Extended& b) {
  if (a.IsNan() || b.IsNan()) return PropagatedNan(a, b);
  return LibrarySum(a, -b);
}

Extended LibraryProduct(const Extended& a, const Extended& b) {
  return Arithmetic(a, b, [](const Number& x, const Number& y) { return x * y; });
}

Extended LibraryQuotient(const Extended& a, const Extended& b) {
  return Arithmetic(a, b, [](const Number& x, const Number& y) { return x / y; });
}

Extended LibraryFloor(const Extended& x) {
  if (x.IsNan()) return Quiet(x);
  if (IsZero(x) || IsInfinity(x)) return x;
  return FromNumber(boost::multiprecision::floor(ToNumber(x)));
}

Extended operator+(const Extended& a, const Extended& b) {
  if (const Outcome sum = OrdinarySum(a, b); sum.handled) return Value(sum);
  return LibrarySum(a, b);
}

// A NaN operand passes with its own sign, so it is not negated first.
Extended operator-(const Extended& a, const Extended& b) {
  if (a.IsNan() || b.IsNan()) return PropagatedNan(a, b);
  return a + -b;
}

Extended operator*(const Extended& a, const Extended& b) {
  if (const Outcome product = OrdinaryProduct(a, b); product.handled) return Value(product);
  return LibraryProduct(a, b);
}

Extended operator/(const Extended& a, const Extended& b) {
  if (const Outcome quotient = OrdinaryQuotient(a, b); quotient.handled) return Value(quotient);
  return LibraryQuotient(a, b);
}

Extended operator-(const Extended& a) {
  return Extended::FromBits(a.signExponent_ ^ kSignBit, a.significand_);
}

std::partial_ordering operator<=>(const Extended& a, const Extended& b) {
  if (a.IsNan() || b.IsNan()) return std::partial_ordering::unordered;
  if (IsZero(a) && IsZero(b)) return std::partial_ordering::equivalent;
  const bool aNegative = NegativeOf(a);
  if (aNegative != NegativeOf(b)) {
    return aNegative ? std::partial_ordering::less : std::partial_ordering::greater;
  }
  // Same sign: the magnitudes order by exponent, then significand (zero has exponent 0).
  const auto magnitude = [](const Extended& x) {
    return std::pair(ExponentOf(x), IsZero(x) ? 0 : x.Significand());
  };
  const auto order = magnitude(a) <=> magnitude(b);
  return aNegative ? 0 <=> order : order;
}

Extended Sqrt(const Extended& x) {
  if (x.IsNan()) return Quiet(x);
  if (IsZero(x)) return x;
  if (NegativeOf(x)) return Indefinite();
  if (IsInfinity(x)) return x;
  // value = X x 2^(2k) with X a 128-bit whole number whose root lies in [2^63, 2^64).
  const int exponent = ExponentOf(x) - kBias;
  const bool even = exponent % 2 == 0;
  const Wide whole =
      even ? Wide{x.Significand() >> 1, x.Significand() << 63} : Wide{x.Significand(), 0};
  const int half = (exponent - 63 - (even ? 63 : 64)) / 2;
  const uint64_t root = RoundedRoot(whole);
  if (root == 0) return Extended::FromBits(static_cast<uint16_t>(half + 64 + kBias), kLeadingBit);
  return Extended::FromBits(static_cast<uint16_t>(half + 63 + kBias), root);
}

Extended Floor(const Extended& x) {
  if (x.IsNan()) return Quiet(x);
  if (IsZero(x) || IsInfinity(x)) return x;
  if (const Outcome floor = OrdinaryFloor(x); floor.handled) return Value(floor);
  return LibraryFloor(x);
}

int64_t RoundHalfEven(const Extended& x) {
  if (x.IsNan()) return 0;
  const Extended r = NearestEven(x);
  // Past the int64 range WholeValue would wrap; the nearest int64 is the answer there.
  if (r >= Extended(0x1p63)) return std::numeric_limits<int64_t>::max();
  if (r <= Extended(-0x1p63)) return std::numeric_limits<int64_t>::min();
  return WholeValue(r);
}

int16_t GeneralToInt16(const Extended& x, const char* place) {
  return StoreCheckedInGeneral<int16_t>(x, place);
}

int32_t GeneralToInt32(const Extended& x, const char* place) {
  return StoreCheckedInGeneral<int32_t>(x, place);
}

int16_t GeneralSaturateInt16(const Extended& x) { return StoreSaturatedInGeneral<int16_t>(x); }

int32_t GeneralSaturateInt32(const Extended& x) { return StoreSaturatedInGeneral<int32_t>(x); }

int16_t ToInt16(const Extended& x, const char* place) { return StoreChecked<int16_t>(x, place); }

int32_t ToInt32(const Extended& x, const char* place) { return StoreChecked<int32_t>(x, place); }

int16_t SaturateInt16(const Extended& x) { return StoreSaturated<int16_t>(x); }

int32_t SaturateInt32(const Extended& x) { return StoreSaturated<int32_t>(x); }

}  // namespace vd
