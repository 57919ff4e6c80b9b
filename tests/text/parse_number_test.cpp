#include "text/parse_number.h"

#include <gtest/gtest.h>

#include <cmath>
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

}  // namespace
}  // namespace vd
