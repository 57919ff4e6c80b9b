// SPDX-License-Identifier: MIT
// Extended's whole-number code of finite operands against the library's general form, bit for
// bit (sign, exponent, significand), on every host: the same operations must give the same
// months whichever form computes them. Operands are weighted toward where the two could part:
// halves and one unit either side, carries out of the top bit, cancellation, signed zeros,
// values near one for floor, whole numbers, and results at the edge of what the whole-number
// code takes.
#include "text/extended_library.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/failure.h"
#include "text/extended.h"

namespace vd {
namespace {

constexpr uint64_t kTop = uint64_t{1} << 63;
constexpr int kBias = 16383;
constexpr uint16_t kSign = 0x8000;

std::string Bits(const Extended& x) {
  char text[32];
  std::snprintf(text, sizeof text, "%04x:%016llx", x.SignExponent(),
                static_cast<unsigned long long>(x.Significand()));
  return text;
}

// The result's bits, or what it threw (the library refuses a division by zero).
template <typename Form>
std::string Result(const Form& form) {
  try {
    return Bits(form());
  } catch (const std::exception& e) {
    return std::string("throws ") + e.what();
  }
}

// A significand with its top bit set, shaped toward the roundings' edges: its low bits a
// half, a half and one either side, all ones or none; its high bits all ones (carries) or a
// lone top bit (borrows); a few bits only (exact products with halves below); or random.
uint64_t Significand(std::mt19937_64& rng) {
  uint64_t s = rng() | kTop;
  switch (rng() % 8) {
    case 0:
      return ~uint64_t{0} - rng() % 3;
    case 1:
      return kTop + rng() % 3;
    case 2: {
      s = kTop;
      for (int bits = static_cast<int>(rng() % 4); bits > 0; --bits)
        s |= uint64_t{1} << (rng() % 63);
      return s;
    }
    case 3: {
      const int k = 1 + static_cast<int>(rng() % 62);
      const uint64_t mask = (uint64_t{1} << k) - 1;
      const uint64_t half = uint64_t{1} << (k - 1);
      const uint64_t patterns[] = {0, half, half - 1, half + 1, mask};
      return (s & ~mask) | patterns[rng() % 5];
    }
    case 4: {
      const int k = 1 + static_cast<int>(rng() % 40);
      return s | ~(~uint64_t{0} >> k);
    }
    default:
      return s;
  }
}

Extended Make(bool negative, int exponent, uint64_t significand) {
  return Extended::FromBits(static_cast<uint16_t>((negative ? kSign : 0) | (exponent + kBias)),
                            significand);
}

// Zeros of both signs, a subnormal and an unnormal (exponent 0 or top bit clear), infinities
// and NaNs: the whole-number code must pass them on exactly as the library takes them.
Extended Special(std::mt19937_64& rng) {
  const uint16_t sign = rng() % 2 != 0 ? kSign : 0;
  switch (rng() % 6) {
    case 0:
    case 1:
      return Extended::FromBits(sign, 0);
    case 2:
      return Extended::FromBits(sign, rng() >> 1);
    case 3:
      // Not a pseudo-zero (no significand bit at all): a division by one throws where the
      // library's limbs are 64 bits and ends the program where they are 32; nothing the game
      // computes is one.
      return Extended::FromBits(static_cast<uint16_t>(sign | (kBias + rng() % 64)),
                                (rng() >> 1) | 1);
    case 4:
      return Extended::FromBits(sign | 0x7FFF, kTop);
    default:
      return Extended::FromBits(sign | 0x7FFF, kTop | (rng() >> 2) | 1);
  }
}

// Values the month computes with: whole numbers, singles and doubles.
Extended Everyday(std::mt19937_64& rng) {
  switch (rng() % 4) {
    case 0:
      return Extended(static_cast<int32_t>(rng() % 200'001) - 100'000);
    case 1:
      return Extended(static_cast<int64_t>(rng()) >> (rng() % 64));
    case 2:
      return Extended(static_cast<float>(static_cast<int32_t>(rng() % 2'000'001) - 1'000'000) /
                      static_cast<float>(1 + rng() % 1000));
    default:
      return Extended(static_cast<double>(static_cast<int64_t>(rng() >> 11) - (int64_t{1} << 52)) /
                      static_cast<double>(1 + rng() % 100'000));
  }
}

// An ordinary first operand: near one, anywhere in the range, or near the range's ends.
Extended First(std::mt19937_64& rng) {
  const bool negative = rng() % 2 != 0;
  switch (rng() % 10) {
    case 0:
      return Everyday(rng);
    case 1:
      return Make(negative, 15990 + static_cast<int>(rng() % 20), Significand(rng));
    case 2:
      return Make(negative, -15990 - static_cast<int>(rng() % 20), Significand(rng));
    case 3:
      return Make(negative, static_cast<int>(rng() % 32000) - 16000, Significand(rng));
    default:
      return Make(negative, static_cast<int>(rng() % 140) - 70, Significand(rng));
  }
}

// A second operand for `a`: its exponent 0 to 140 below or above, the same value or one a few
// units off (cancellation), or one whose product with `a` lands near the range's ends.
Extended Second(std::mt19937_64& rng, const Extended& a) {
  const bool negative = rng() % 2 != 0;
  const int exponent = (a.SignExponent() & 0x7FFF) - kBias;
  switch (rng() % 12) {
    case 0:
      return Special(rng);
    case 1:
      return Everyday(rng);
    case 2:
      return Extended::FromBits(a.SignExponent() ^ (negative ? kSign : 0), a.Significand());
    case 3: {
      // A few units off, across a power of two where that is the neighbour.
      const uint64_t delta = rng() % 5;
      const uint64_t s = a.Significand() + delta - 2;
      if (delta > 2 && s < a.Significand()) return Make(negative, exponent + 1, kTop);
      if ((s & kTop) == 0) return Make(negative, exponent - 1, s << 1);
      return Extended::FromBits(a.SignExponent() ^ (negative ? kSign : 0), s);
    }
    case 4:
      return Make(negative, exponent + 1 - static_cast<int>(rng() % 3), ~uint64_t{0} - rng() % 3);
    case 5: {
      // a x b or a / b with an exponent of about 16000 either way.
      const int target = (rng() % 2 != 0 ? 16000 : -16000) + static_cast<int>(rng() % 7) - 3;
      const int other = rng() % 2 != 0 ? target - exponent : exponent - target;
      if (other > 16382 || other < -16382) return Make(negative, 0, Significand(rng));
      return Make(negative, other, Significand(rng));
    }
    default: {
      int apart = static_cast<int>(rng() % 72);
      if (rng() % 8 == 0) apart = static_cast<int>(rng() % 140);
      const int other = rng() % 3 == 0 ? exponent + apart : exponent - apart;
      if (other > 16382 || other < -16382) return Make(negative, exponent, Significand(rng));
      return Make(negative, other, Significand(rng));
    }
  }
}

using Binary = std::function<Extended(const Extended&, const Extended&)>;

struct BinaryForms {
  const char* name;
  Binary fast;
  Binary library;
};

TEST(ExtendedLibrary, ArithmeticMatchesTheLibraryBitForBit) {
  const std::vector<BinaryForms> operations = {
      {"+", [](const Extended& a, const Extended& b) { return a + b; }, LibrarySum},
      {"-", [](const Extended& a, const Extended& b) { return a - b; }, LibraryDifference},
      {"x", [](const Extended& a, const Extended& b) { return a * b; }, LibraryProduct},
      {"/", [](const Extended& a, const Extended& b) { return a / b; }, LibraryQuotient},
  };
  for (const BinaryForms& operation : operations) {
    std::mt19937_64 rng(20261221);
    int differences = 0;
    for (int i = 0; i < 300'000 && differences < 10; ++i) {
      Extended a = First(rng);
      Extended b = Second(rng, a);
      if (rng() % 2 != 0) std::swap(a, b);
      if (rng() % 64 == 0) a = Special(rng);
      const std::string fast = Result([&] { return operation.fast(a, b); });
      const std::string library = Result([&] { return operation.library(a, b); });
      if (fast != library) {
        ++differences;
        ADD_FAILURE() << Bits(a) << " " << operation.name << " " << Bits(b) << ": " << fast
                      << ", the library " << library;
      }
    }
  }
}

// The sums and products whose rounding is decided by one bit: each kind built exactly.
TEST(ExtendedLibrary, HalvesCarriesAndCancellationMatchTheLibrary) {
  struct Case {
    Extended a;
    Extended b;
  };
  const uint64_t ones = ~uint64_t{0};
  std::vector<Case> cases = {
      {Extended(0.0), Extended(-0.0)},
      {Extended(-0.0), Extended(-0.0)},
      {Extended(-0.0), Extended(0.0)},
      {Extended(1.5), Extended(-1.5)},
      {Extended(-1.5), Extended(1.5)},
      {Make(false, 0, ones), Make(false, 0, ones)},
      {Make(false, 0, ones), Make(false, -64, kTop)},
      {Make(false, 0, ones), Make(false, -63, kTop)},
      {Make(false, 0, kTop), Make(true, -64, kTop)},
      {Make(false, 0, kTop), Make(true, -65, kTop)},
      {Make(false, 0, kTop), Make(true, -65, kTop + 1)},
      {Make(false, 0, kTop), Make(true, -1, ones)},
      {Make(false, 0, kTop), Make(true, 0, kTop + 1)},
      {Make(false, -15999, kTop), Make(true, -16000, ones)},
      {Make(false, 16000, ones), Make(false, 16000, ones)},
      {Make(false, 16000, ones), Make(false, 15936, kTop)},
  };
  // A half of the last place, and one unit either side of it, below an odd and an even last
  // place, at every distance: the smaller's bits that fall below the larger's last place.
  for (int apart = 1; apart <= 64; ++apart) {
    const uint64_t half = apart == 64 ? 0 : uint64_t{1} << (apart - 1);
    for (const uint64_t high : {kTop, kTop + 1, ones, ones - 1}) {
      for (const uint64_t low : {kTop | half, kTop | (half + 1), kTop | (half - 1), ones}) {
        cases.push_back({Make(false, 0, high), Make(false, -apart, low)});
        cases.push_back({Make(true, 0, high), Make(false, -apart, low)});
      }
    }
  }
  for (const Case& c : cases) {
    for (const Extended& b : {c.b, -c.b}) {
      SCOPED_TRACE(Bits(c.a) + " and " + Bits(b));
      EXPECT_EQ(Bits(c.a + b), Bits(LibrarySum(c.a, b)));
      EXPECT_EQ(Bits(b + c.a), Bits(LibrarySum(b, c.a)));
      EXPECT_EQ(Bits(c.a - b), Bits(LibraryDifference(c.a, b)));
      EXPECT_EQ(Bits(c.a * b), Bits(LibraryProduct(c.a, b)));
      EXPECT_EQ(Result([&] { return c.a / b; }), Result([&] { return LibraryQuotient(c.a, b); }));
    }
  }
}

TEST(ExtendedLibrary, FloorMatchesTheLibraryBitForBit) {
  const uint64_t ones = ~uint64_t{0};
  std::vector<Extended> cases = {
      Extended(0.0),
      Extended(-0.0),
      Extended(1.0),
      Extended(-1.0),
      Extended(0.5),
      Extended(-0.5),
      Extended(-1.5),
      Extended(2.5),
      Make(true, -1, ones),
      Make(false, -1, ones),
      Make(true, 0, ones),
      Make(true, 62, ones),
      Make(true, 63, ones),
      Make(true, 62, kTop + 1),
      Make(true, -16000, kTop),
      Make(true, 16000, kTop),
  };
  std::mt19937_64 rng(1221);
  for (int i = 0; i < 300'000; ++i) {
    const bool negative = rng() % 4 != 0;
    switch (rng() % 6) {
      case 0:
        cases.push_back(Everyday(rng));
        break;
      case 1:
        cases.push_back(Special(rng));
        break;
      case 2:
        cases.push_back(Make(negative, -static_cast<int>(rng() % 70), Significand(rng)));
        break;
      case 3:
        cases.push_back(First(rng));
        break;
      default:
        cases.push_back(Make(negative, static_cast<int>(rng() % 72), Significand(rng)));
        break;
    }
  }
  int differences = 0;
  for (const Extended& x : cases) {
    const std::string fast = Bits(Floor(x));
    const std::string library = Bits(LibraryFloor(x));
    if (fast != library && ++differences <= 10) {
      ADD_FAILURE() << "floor " << Bits(x) << ": " << fast << ", the library " << library;
    }
  }
  EXPECT_EQ(differences, 0);
}

// The stores' result, or the failure they end with.
template <typename Store>
std::string Stored(const Store& store) {
  try {
    return std::to_string(store());
  } catch (const Failure& failure) {
    return failure.Text() + " at " + failure.Place();
  }
}

// The value one unit of the last place away, up or down in size.
Extended Neighbour(const Extended& x, bool up) {
  const uint64_t s = x.Significand();
  if (up) {
    if (s == ~uint64_t{0})
      return Extended::FromBits(static_cast<uint16_t>(x.SignExponent() + 1), kTop);
    return Extended::FromBits(x.SignExponent(), s + 1);
  }
  if (s == kTop)
    return Extended::FromBits(static_cast<uint16_t>(x.SignExponent() - 1), ~uint64_t{0});
  return Extended::FromBits(x.SignExponent(), s - 1);
}

TEST(ExtendedLibrary, StoresMatchTheGeneralForm) {
  std::vector<Extended> cases;
  // Halves and their neighbours at the fields' ends, and at the ends of the whole-number form.
  for (const double edge : {0.5, 1.5, 2.5, 32766.5, 32767.5, 32768.5, 65535.5, 2147483646.5,
                            2147483647.5, 2147483648.5, 0x1p31, 0x1p52 + 1, 0x1p62, 0x1p63}) {
    for (const double x : {edge, -edge}) {
      const Extended e(x);
      cases.insert(cases.end(), {e, Neighbour(e, true), Neighbour(e, false)});
    }
  }
  std::mt19937_64 rng(1222);
  for (int i = 0; i < 100'000; ++i) {
    const bool negative = rng() % 2 != 0;
    switch (rng() % 6) {
      case 0:
        cases.push_back(Everyday(rng));
        break;
      case 1:
        cases.push_back(Special(rng));
        break;
      case 2: {
        // k + 1/2 and one unit either side.
        const Extended half = Extended(static_cast<int64_t>(rng()) >> (rng() % 64)) + Extended(0.5);
        cases.push_back(rng() % 3 == 0 ? half : Neighbour(half, rng() % 2 != 0));
        break;
      }
      case 3:
        cases.push_back(Make(negative, static_cast<int>(rng() % 140) - 70, Significand(rng)));
        break;
      default:
        cases.push_back(Make(negative, static_cast<int>(rng() % 36) - 3, Significand(rng)));
        break;
    }
  }
  int differences = 0;
  for (const Extended& x : cases) {
    const std::string forms[][2] = {
        {Stored([&] { return ToInt16(x, "Here"); }),
         Stored([&] { return GeneralToInt16(x, "Here"); })},
        {Stored([&] { return ToInt32(x, "There"); }),
         Stored([&] { return GeneralToInt32(x, "There"); })},
        {Stored([&] { return SaturateInt16(x); }), Stored([&] { return GeneralSaturateInt16(x); })},
        {Stored([&] { return SaturateInt32(x); }), Stored([&] { return GeneralSaturateInt32(x); })},
    };
    for (const auto& form : forms) {
      if (form[0] != form[1] && ++differences <= 10) {
        ADD_FAILURE() << "store " << Bits(x) << ": " << form[0] << ", the general form " << form[1];
      }
    }
  }
  EXPECT_EQ(differences, 0);
}

}  // namespace
}  // namespace vd
