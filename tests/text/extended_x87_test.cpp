// SPDX-License-Identifier: MIT
// Extended against the real x87: every operation of the game, on operands weighted toward the
// cases where roundings differ (exact halves, one unit either side, the edges of the single and
// double ranges, signed zeros, NaNs, exact squares). Hosts without an x87 skip it; the other
// tests still show there that the game's results come out the same.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/failure.h"
#include "text/extended.h"

#if (defined(__x86_64__) || defined(__i386__)) && LDBL_MANT_DIG == 64
#define VD_HAVE_X87 1
#endif

namespace vd {
namespace {

#ifdef VD_HAVE_X87

constexpr int kOperandsPerOperation = 1'000'000;

long double Native(const Extended& x) {
  unsigned char bytes[sizeof(long double)] = {};
  const uint64_t significand = x.Significand();
  const uint16_t signExponent = x.SignExponent();
  std::memcpy(bytes, &significand, 8);
  std::memcpy(bytes + 8, &signExponent, 2);
  long double value;
  std::memcpy(&value, bytes, sizeof value);
  return value;
}

Extended Emulated(long double x) {
  uint64_t significand;
  uint16_t signExponent;
  std::memcpy(&significand, &x, 8);
  std::memcpy(&signExponent, reinterpret_cast<const unsigned char*>(&x) + 8, 2);
  return Extended::FromBits(signExponent, significand);
}

// An x87 result in the extended subnormals (a difference of two values at the bottom of the
// range) is outside what the game can reach, and Extended holds none: not compared.
bool SameBits(const Extended& a, long double b) {
  const Extended e = Emulated(b);
  if ((e.SignExponent() & 0x7FFF) == 0 && e.Significand() != 0) return true;
  return a.SignExponent() == e.SignExponent() && a.Significand() == e.Significand();
}

int ExponentOf(const Extended& x) { return (x.SignExponent() & 0x7FFF) - 16383; }

Extended Make(bool negative, int exponent, uint64_t significand) {
  return Extended::FromBits(static_cast<uint16_t>((negative ? 0x8000 : 0) | (exponent + 16383)),
                            significand | (uint64_t{1} << 63));
}

// One unit in the last place up or down from a finite non-zero value, same sign.
Extended Step(const Extended& x, int direction) {
  const bool negative = (x.SignExponent() & 0x8000) != 0;
  int exponent = ExponentOf(x);
  uint64_t significand = x.Significand();
  if (direction > 0) {
    if (++significand == 0) {
      significand = uint64_t{1} << 63;
      ++exponent;
    }
  } else if (significand == uint64_t{1} << 63) {
    if (exponent == -16382) return x;  // no subnormals
    significand = ~uint64_t{0};
    --exponent;
  } else {
    --significand;
  }
  return Make(negative, exponent, significand);
}

// Operands for the comparisons. Exponents stay inside +-16000 apart from the range edges, so
// that no product or quotient of two reaches the extended subnormals: the game's operands
// (singles, doubles, 32-bit integers, a few operations deep) never come near them.
class Operands {
 public:
  explicit Operands(uint64_t seed) : rng_(seed) {}

  Extended Next() {
    switch (Below(10)) {
      case 0:  // anything of moderate size, powers of two among them
        return Make(Coin(), static_cast<int>(Below(161)) - 80, Coin() ? 0 : rng_());
      case 1: {  // any single, subnormals, infinities and NaNs included
        const auto bits = static_cast<uint32_t>(rng_());
        return Extended(std::bit_cast<float>(bits));
      }
      case 2:  // any double
        return Extended(std::bit_cast<double>(static_cast<uint64_t>(rng_())));
      case 3:  // whole numbers and exact halves, and one unit either side of them
        return Neighbour(Extended(static_cast<int64_t>(rng_() >> Below(60))) +
                         Extended(0.5) * Coin());
      case 4:  // exactly half-way between two singles, and its neighbours
        return Neighbour(TieBetween(Single(), 24));
      case 5:  // exactly half-way between two doubles, and its neighbours
        return Neighbour(TieBetween(Extended(std::bit_cast<double>(rng_())), 53));
      case 6: {  // exact squares of whole numbers, and their neighbours
        const Extended root(static_cast<int64_t>(rng_() >> (32 + Below(30))));
        return Neighbour(root * root);
      }
      case 7:  // the edges of the single range
        return Neighbour(TieBetween(Extended(EdgeSingle()), 24 + static_cast<int>(Below(3))));
      case 8:
        return Special();
      default:  // huge and tiny
        return Make(Coin(), (Coin() ? 1 : -1) * (15000 + static_cast<int>(Below(1000))), rng_());
    }
  }

  // A second operand: unrelated, or close to the first so that sums cancel or round on a tie.
  Extended Partner(const Extended& a) {
    const uint64_t kind = Below(4);
    if (kind == 0 || a.IsNan() || (a.SignExponent() & 0x7FFF) == 0 ||
        (a.SignExponent() & 0x7FFF) == 0x7FFF) {
      return Next();
    }
    if (kind == 1) return Make(Coin(), ExponentOf(a), rng_());  // same exponent
    if (kind == 2) {  // a unit or less of the first, where sums round on a tie or just off one
      return Make(Coin(), ExponentOf(a) - 66 + static_cast<int>(Below(5)), Coin() ? 0 : rng_());
    }
    return Neighbour(a);
  }

  uint64_t Below(uint64_t n) { return rng_() % n; }
  bool Coin() { return (rng_() & 1) != 0; }

 private:
  Extended Neighbour(const Extended& x) {
    if (x.IsNan() || (x.SignExponent() & 0x7FFF) == 0 || (x.SignExponent() & 0x7FFF) == 0x7FFF) {
      return x;
    }
    const uint64_t kind = Below(3);
    return kind == 0 ? x : Step(x, kind == 1 ? 1 : -1);
  }

  // The value half a unit above x in a format of `precision` significand bits.
  Extended TieBetween(const Extended& x, int precision) {
    if (x.IsNan() || (x.SignExponent() & 0x7FFF) == 0 || (x.SignExponent() & 0x7FFF) == 0x7FFF) {
      return x;
    }
    const Extended half = Make(false, ExponentOf(x) - precision, 0);
    return (x.SignExponent() & 0x8000) != 0 ? x - half : x + half;
  }

  Extended Single() {
    return Extended(std::bit_cast<float>(static_cast<uint32_t>(rng_() & 0x7F7FFFFF) |
                                         (Coin() ? 0x80000000u : 0u)));
  }

  float EdgeSingle() {
    const float edges[] = {FLT_MAX,      FLT_MIN,          std::nextafter(FLT_MIN, 0.0f),
                           FLT_TRUE_MIN, 2 * FLT_TRUE_MIN, std::nextafter(FLT_MAX, 0.0f)};
    const float x = edges[Below(6)];
    return Coin() ? -x : x;
  }

  Extended Special() {
    switch (Below(5)) {
      case 0:
        return Extended(Coin() ? 0.0 : -0.0);
      case 1:
        return Extended(Coin() ? HUGE_VAL : -HUGE_VAL);
      case 2:  // a quiet NaN with any payload and sign
        return Extended::FromBits(Coin() ? 0xFFFF : 0x7FFF, (uint64_t{3} << 62) | (rng_() >> 2));
      case 3:  // the edges of the extended range
        return Make(Coin(), Coin() ? 16383 : -16382, Coin() ? ~uint64_t{0} : 0);
      default:
        return Extended(static_cast<int32_t>(rng_()));
    }
  }

  std::mt19937_64 rng_;
};

std::string Describe(const Extended& x) {
  char text[64];
  std::snprintf(text, sizeof text, "%04x:%016llx (%.21Lg)", x.SignExponent(),
                static_cast<unsigned long long>(x.Significand()), Native(x));
  return text;
}

// How often `emulated` and `native` disagree, bit for bit, on the operands; the first few are
// reported.
using Unary = std::function<bool(const Extended&)>;
int CountMismatches(const std::string& name, const Unary& agrees) {
  Operands operands(std::hash<std::string>{}(name));
  int mismatches = 0;
  for (int i = 0; i < kOperandsPerOperation; ++i) {
    const Extended a = operands.Next();
    if (!agrees(a) && ++mismatches <= 3) ADD_FAILURE() << name << " differs on " << Describe(a);
  }
  return mismatches;
}

using Binary = std::function<bool(const Extended&, const Extended&)>;
int CountMismatches(const std::string& name, const Binary& agrees) {
  Operands operands(std::hash<std::string>{}(name));
  int mismatches = 0;
  for (int i = 0; i < kOperandsPerOperation; ++i) {
    const Extended a = operands.Next();
    const Extended b = operands.Partner(a);
    if (!agrees(a, b) && ++mismatches <= 3) {
      ADD_FAILURE() << name << " differs on " << Describe(a) << " and " << Describe(b);
    }
  }
  return mismatches;
}

// Products and quotients of the huge and tiny operands would leave the range the game can
// reach (see Operands); those pairs are not compared.
bool InGameRange(const Extended& a, const Extended& b) {
  return std::abs(ExponentOf(a)) + std::abs(ExponentOf(b)) < 16000 || a.IsNan() || b.IsNan() ||
         (a.SignExponent() & 0x7FFF) == 0 || (b.SignExponent() & 0x7FFF) == 0;
}

TEST(ExtendedAgainstX87, ArithmeticRoundsAlike) {
  const struct {
    const char* name;
    Binary agrees;
  } operations[] = {
      {"+", [](auto& a, auto& b) { return SameBits(a + b, Native(a) + Native(b)); }},
      {"-", [](auto& a, auto& b) { return SameBits(a - b, Native(a) - Native(b)); }},
      {"*", [](auto& a,
               auto& b) { return !InGameRange(a, b) || SameBits(a * b, Native(a) * Native(b)); }},
      {"/", [](auto& a,
               auto& b) { return !InGameRange(a, b) || SameBits(a / b, Native(a) / Native(b)); }},
  };
  for (const auto& operation : operations) {
    EXPECT_EQ(CountMismatches(operation.name, operation.agrees), 0) << operation.name;
  }
}

TEST(ExtendedAgainstX87, SqrtFloorNegationAndRoundingAlike) {
  const struct {
    const char* name;
    Unary agrees;
  } operations[] = {
      {"sqrt", [](auto& a) { return SameBits(Sqrt(a), std::sqrt(Native(a))); }},
      {"floor", [](auto& a) { return SameBits(Floor(a), std::floor(Native(a))); }},
      {"negate", [](auto& a) { return SameBits(-a, -Native(a)); }},
      {"round half even",
       [](auto& a) {
         const long double x = Native(a);
         if (!(std::fabs(x) < 0x1p62L)) return true;  // RoundHalfEven needs an int64
         return RoundHalfEven(a) == static_cast<int64_t>(std::nearbyint(x));
       }},
  };
  for (const auto& operation : operations) {
    EXPECT_EQ(CountMismatches(operation.name, operation.agrees), 0) << operation.name;
  }
}

TEST(ExtendedAgainstX87, ComparisonsAlike) {
  const Binary agrees = [](const Extended& a, const Extended& b) {
    const long double x = Native(a);
    const long double y = Native(b);
    return (a < b) == (x < y) && (a <= b) == (x <= y) && (a == b) == (x == y) &&
           (a != b) == (x != y) && (a > b) == (x > y) && (a >= b) == (x >= y);
  };
  EXPECT_EQ(CountMismatches("compare", agrees), 0);
}

// What a store of the x87 into a 16- or 32-bit field gives: nearest even, or "Overflow".
template <typename Int>
std::string NativeStore(long double x) {
  const long double r = std::nearbyint(x);
  if (!(r >= std::numeric_limits<Int>::min() && r <= std::numeric_limits<Int>::max())) {
    return "Overflow";
  }
  return std::to_string(static_cast<int64_t>(r));
}

template <typename Int>
std::string EmulatedStore(const Extended& x, Int (*store)(const Extended&, const char*)) {
  try {
    return std::to_string(store(x, "p"));
  } catch (const Failure& failure) {
    return failure.Text();
  }
}

TEST(ExtendedAgainstX87, ConversionsOutRoundAlike) {
  const struct {
    const char* name;
    Unary agrees;
  } operations[] = {
      {"to single",
       [](auto& a) {
         return std::bit_cast<uint32_t>(static_cast<float>(a)) ==
                std::bit_cast<uint32_t>(static_cast<float>(Native(a)));
       }},
      {"to double",
       [](auto& a) {
         return std::bit_cast<uint64_t>(static_cast<double>(a)) ==
                std::bit_cast<uint64_t>(static_cast<double>(Native(a)));
       }},
      {"to int16",
       [](auto& a) { return EmulatedStore(a, ToInt16) == NativeStore<int16_t>(Native(a)); }},
      {"to int32",
       [](auto& a) { return EmulatedStore(a, ToInt32) == NativeStore<int32_t>(Native(a)); }},
  };
  for (const auto& operation : operations) {
    EXPECT_EQ(CountMismatches(operation.name, operation.agrees), 0) << operation.name;
  }
}

TEST(ExtendedAgainstX87, ConversionsInAreExact) {
  std::mt19937_64 rng(7);
  for (int i = 0; i < kOperandsPerOperation; ++i) {
    const uint64_t bits = rng();
    const int64_t whole = static_cast<int64_t>(bits) >> (bits % 64);
    const auto single = std::bit_cast<float>(static_cast<uint32_t>(bits));
    const auto real = std::bit_cast<double>(bits);
    ASSERT_TRUE(SameBits(Extended(whole), static_cast<long double>(whole))) << whole;
    ASSERT_TRUE(SameBits(Extended(static_cast<int32_t>(bits)),
                         static_cast<long double>(static_cast<int32_t>(bits))));
    ASSERT_TRUE(SameBits(Extended(single), static_cast<long double>(single))) << bits;
    ASSERT_TRUE(SameBits(Extended(real), static_cast<long double>(real))) << bits;
  }
}

// The game's own formulas, written once for both arithmetics, as the month evaluates them.
template <typename Real>
struct Formulas {
  static Real Of(float x) { return static_cast<Real>(x); }
  static Real Of(double x) { return static_cast<Real>(x); }
  static Real Of(int64_t x) { return static_cast<Real>(x); }

  // A stock after production: floor(stock + population x (yield / 100) x root / divisor + 0.5).
  static float Produce(float stock, int32_t population, float yield, float factor, double divisor) {
    Real x = Of(yield) / Of(100.0f);
    x = Of(int64_t{population}) * x;
    x = x * Sqrt(Of(factor));
    x = x / Of(divisor);
    x = Of(stock) + x;
    x = x + Of(0.5);
    return static_cast<float>(Floor(x));
  }
  // A population after growth and after a capture, still as a real.
  static Real Grow(int32_t population, int32_t rate, double divisor) {
    const Real factor = Of(int64_t{rate}) / Of(divisor) + Of(static_cast<double>(1.05f));
    return Floor(Of(int64_t{population}) * factor);
  }
  static Real Captured(int32_t population) {
    return Floor(Of(int64_t{population}) / Of(static_cast<double>(1.01f)) + Of(0.5));
  }
  // The rating to one decimal, each stage stored as a single.
  static float Rating(float rating) {
    float t = static_cast<float>(Of(rating) * Of(10.0f));
    t = static_cast<float>(Floor(Of(t) + Of(0.5f)));
    return static_cast<float>(Of(t) / Of(10.0f));
  }
  // The population part of a score and the class a combat draw hits.
  static float ScorePart(int32_t population) {
    return static_cast<float>(Floor(Of(int64_t{population}) / Of(10.0) + Of(0.5)));
  }
  static float Index(float total, float draw) {
    return static_cast<float>(Floor((Of(total) - Of(int64_t{1})) * Of(draw) + Of(int64_t{1})));
  }
  static Real Sqrt(Real x) {
    if constexpr (std::is_same_v<Real, Extended>) {
      return vd::Sqrt(x);
    } else {
      return std::sqrt(x);
    }
  }
  static Real Floor(Real x) {
    if constexpr (std::is_same_v<Real, Extended>) {
      return vd::Floor(x);
    } else {
      return std::floor(x);
    }
  }
};

using Game = Formulas<Extended>;
using X87 = Formulas<long double>;

// Every (population, yield) pair whose product lands on an exact decimal half, and their
// neighbours: 3,450,000 at 13 % is 448,500, where a wider significand floors the other way.
TEST(ExtendedAgainstX87, GameFormulasAgreeOnTheirHalves) {
  const float factors[] = {1.0f, 2.25f, 4.0f, 0.25f, 1.5f, 2.7f, 3.9f};
  const float stocks[] = {0.0f, 60.0f, 10.5f, 123456.0f};
  int compared = 0;
  for (int32_t population = 0; population <= 10'000'000; population += 12'500) {
    for (const int32_t p : {population, population + 1, population - 1}) {
      for (int yield = 0; yield <= 100; ++yield) {
        const float y = static_cast<float>(yield);
        for (const float f : factors) {
          for (const double divisor : {1000.0, 2500.0}) {
            const float stock = stocks[((p + yield) % 4 + 4) % 4];  // p may be -1
            ASSERT_EQ(std::bit_cast<uint32_t>(Game::Produce(stock, p, y, f, divisor)),
                      std::bit_cast<uint32_t>(X87::Produce(stock, p, y, f, divisor)))
                << p << " at " << yield << " % x sqrt(" << f << ") / " << divisor;
            ++compared;
          }
        }
      }
      for (int32_t rate = -100; rate <= 100; rate += 7) {
        ASSERT_TRUE(SameBits(Game::Grow(p, rate, 1000.0), X87::Grow(p, rate, 1000.0))) << p;
      }
      ASSERT_TRUE(SameBits(Game::Captured(p), X87::Captured(p))) << p;
      ASSERT_EQ(Game::ScorePart(p), X87::ScorePart(p)) << p;
    }
  }
  EXPECT_GT(compared, 1'000'000);

  std::mt19937 rng(3);
  for (int i = 0; i < 1'000'000; ++i) {
    // Ratings near every tenth and half-tenth, and combat draws of 24 bits.
    const float rating = static_cast<float>(i % 20'000) / 200.0f + (i % 3 == 0 ? 0.0f : 1e-6f);
    ASSERT_EQ(Game::Rating(rating), X87::Rating(rating)) << rating;
    const float total = static_cast<float>(rng() % 200'000 + 1);
    const float draw = static_cast<float>(rng() >> 8) * (1.0f / 16777216.0f);
    ASSERT_EQ(Game::Index(total, draw), X87::Index(total, draw)) << total << " " << draw;
  }
}

// The operands really hold the hard cases: many are exactly half-way between two singles, so
// a store that broke such ties the wrong way could not pass.
TEST(ExtendedAgainstX87, OperandsHoldExactSingleTies) {
  Operands operands(1);
  int ties = 0;
  for (int i = 0; i < 100'000; ++i) {
    const long double x = Native(operands.Next());
    const float nearest = static_cast<float>(x);
    if (!std::isfinite(nearest) || nearest == x) continue;
    const float other = std::nextafter(nearest, x < nearest ? -INFINITY : INFINITY);
    if (x - nearest == other - x) ++ties;
  }
  EXPECT_GT(ties, 2'000);
}

// The comparison must be able to fail. Two deliberately wrong arithmetics: stores that break
// ties away from zero, and an x87 set to 53-bit precision (as some systems set it).
float TiesAwayFromZero(const Extended& a) {
  const long double x = Native(a);
  const float nearest = static_cast<float>(x);
  if (!std::isfinite(nearest) || nearest == x) return nearest;
  const float other = std::nextafter(nearest, x < nearest ? -INFINITY : INFINITY);
  const bool tie = x - nearest == other - x;
  return tie && std::fabs(other) > std::fabs(nearest) ? other : nearest;
}

uint16_t SetPrecisionControl(uint16_t control) {
  uint16_t old = 0;
  __asm__ volatile("fnstcw %0" : "=m"(old));
  __asm__ volatile("fldcw %0" : : "m"(control));
  return old;
}

TEST(ExtendedAgainstX87, CatchesAWrongRounding) {
  int wrongTies = 0;
  int wrongPrecision = 0;
  {
    ::testing::TestPartResultArray failures;
    ::testing::ScopedFakeTestPartResultReporter quiet(
        ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
    wrongTies = CountMismatches("to single", Unary([](const Extended& a) {
                                  return std::bit_cast<uint32_t>(static_cast<float>(a)) ==
                                         std::bit_cast<uint32_t>(TiesAwayFromZero(a));
                                }));
    const uint16_t old = SetPrecisionControl(0x027F);  // 53-bit significand, nearest
    wrongPrecision =
        CountMismatches("/", Binary([](const Extended& a, const Extended& b) {
                          return !InGameRange(a, b) || SameBits(a / b, Native(a) / Native(b));
                        }));
    SetPrecisionControl(old);
  }
  EXPECT_GT(wrongTies, 1'000);
  EXPECT_GT(wrongPrecision, 100'000);
}

#else

TEST(ExtendedAgainstX87, ArithmeticRoundsAlike) {
  GTEST_SKIP() << "this host has no x87 extended long double to compare with";
}

#endif

}  // namespace
}  // namespace vd
