// SPDX-License-Identifier: MIT
// Tests of ParseNumber.
#include "text/parse_number.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/failure.h"

namespace vd {
namespace {

struct Case {
  std::string text;
  double expected;
};

void ExpectParses(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE("«" + c.text + "»");
    EXPECT_EQ(ParseNumber(c.text), c.expected);
  }
}

void ExpectFails(const std::vector<std::string>& texts, const std::string& failure) {
  for (const std::string& text : texts) {
    SCOPED_TRACE("«" + text + "»");
    try {
      ParseNumber(text);
      ADD_FAILURE() << "no failure";
    } catch (const Failure& f) {
      EXPECT_EQ(f.Text(), failure);
    }
  }
}

TEST(ParseNumber, ReadsTheDecimalNumberAtTheStart) {
  ExpectParses({
      {" 12", 12},
      {"36.5", 36.5},
      {"12abc", 12},
      {" -3", -3},
      {"+7", 7},
      {".5", 0.5},
      {"5.", 5},
      {"2E3", 2000},
      {"2e-2", 0.02},
      {"25D-1", 2.5},
      {"1.5e", 1.5},
      {"1.5E+", 1.5},
      {"1,5", 1},
      {"3-4", 3},
      {"1.2.3", 1.2},
      {"0.1", 0.1},  // double precision, not a single widened
      {"123456789012", 123456789012.0},
  });
}

TEST(ParseNumber, SkipsBlanksTabsCrAndLfInsideTheNumber) {
  ExpectParses({
      {"1 2", 12},
      {"  45  ", 45},
      {"- 4", -4},
      {"\t1\r\n2", 12},
      {"1 . 5 E 1", 15},
  });
}

TEST(ParseNumber, NoNumberGivesZero) {
  ExpectParses(
      {{"", 0}, {"N", 0}, {"abc", 0}, {"-", 0}, {".", 0}, {"E5", 0}, {"&", 0}, {"&X1", 0}});
  EXPECT_FALSE(std::signbit(ParseNumber("-0")));
}

TEST(ParseNumber, HexadecimalAndOctalIntegers) {
  ExpectParses({
      {"&H1F", 31},
      {"&hff", 255},
      {"&O17", 15},
      {"&o777", 511},
      {"&O18", 1},
      {"&H1G", 1},
      {"&H", 0},
      {"  &H10", 16},
      // Constants up to 16 bits are 16-bit integers, up to 32 bits 32-bit ones.
      {"&HFFFF", -1},
      {"&H8000", -32768},
      {"&H10000", 65536},
      {"&HFFFFFFFF", -1},
      {"&H7FFFFFFF", 2147483647},
  });
  ExpectFails({"&H100000000"}, "Overflow");
}

TEST(ParseNumber, TypeCharacterBelongsToTheNumber) {
  ExpectParses({
      {"12!", 12},
      {"12.5#", 12.5},
      {"12%", 12},
      {"-32768%", -32768},
      {"32767%", 32767},
      {"2E3%", 2000},
      {"70000&", 70000},
      {"-2147483648&", -2147483648.0},
      {"&HFFFF%", -1},
      {"7%abc", 7},
  });
}

TEST(ParseNumber, TypeCharacterRejectsAValueItCannotHold) {
  ExpectFails({"12.5%", "32768%", "-32769%", "1.5&", "2147483648&", "&H10000%"}, "Type mismatch");
  try {
    ParseNumber("40000%");
    ADD_FAILURE() << "no failure";
  } catch (const Failure& f) {
    EXPECT_EQ(f.Place(), "ParseNumber");
  }
}

TEST(ParseNumber, ExponentBeyondTheDoubleRange) {
  ExpectFails({"1E400", "-5E999999999999"}, "Overflow");
  ExpectParses({{"1E-400", 0}, {"0E999", 0}, {"0.0001E-330", 0}});
}

TEST(ParseNumber, RoundsToTheNearestDoubleWithHalvesToEven) {
  const double max = std::numeric_limits<double>::max();
  const double tiny = std::numeric_limits<double>::denorm_min();
  const std::string longZeros(300, '0');
  ExpectParses({
      // Exact halves between two doubles go to the even one; one digit more decides.
      {"1.00000000000000011102230246251565404236316680908203125", 1},
      {"1.00000000000000011102230246251565404236316680908203126", 1 + 0x1p-52},
      {"1.00000000000000033306690738754696212708950042724609375", 1 + 0x1p-51},
      {"9007199254740993", 9007199254740992.0},
      {"9007199254740993" + longZeros + "1E-301", 9007199254740994.0},
      {"0.1" + longZeros + "1", 0.1},
      {"1" + longZeros + "D-300", 1},
      // The top of the range.
      {"1e308", 1e308},
      {"1.7976931348623157e308", max},
      {"1.797693134862315807937289714053e308", max},
      // Subnormals, and the half of the smallest one.
      {"1e-320", 1e-320},
      {"-1e-320", -1e-320},
      {"4.9406564584124654e-324", tiny},
      {"2.4703282292062328e-324", tiny},
      {"2.4703282292062327e-324", 0},
      {"7.41e-324", tiny},
      {"7.4109846876186982e-324", 2 * tiny},
      {"0.0e99999", 0},
  });
  EXPECT_FALSE(std::signbit(ParseNumber("-2e-324")));
  ExpectFails({"1e309", "1.797693134862315807937289714053035e308"}, "Overflow");
}

}  // namespace
}  // namespace vd
