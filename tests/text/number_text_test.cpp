// SPDX-License-Identifier: MIT
// Tests of number text.
#include "text/number_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/sink.h"

namespace vd {
namespace {

TEST(NumberText, IntegerIsSignCharacterAndDigits) {
  struct Case {
    int32_t n;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {0, " 0"},
      {7, " 7"},
      {10, " 10"},
      {-1000000000, "-1000000000"},
      {-7, "-7"},
      {32767, " 32767"},
      {-32768, "-32768"},
      {1000000, " 1000000"},
      {2147483647, " 2147483647"},
      {INT32_MIN, "-2147483648"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    EXPECT_EQ(NumberText(c.n), c.expected);
  }
}

TEST(NumberText, RealFollowsTheSevenDigitRule) {
  struct Case {
    float x;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {0.0f, " 0"},
      {-0.0f, " 0"},
      {1.0f, " 1"},
      {-1.0f, "-1"},
      {3.0f, " 3"},
      {2.5f, " 2.5"},
      {-0.5f, "-.5"},
      {0.05f, " .05"},
      {0.1f, " .1"},
      {1.0f / 3.0f, " .3333333"},
      {2.0f / 3.0f, " .6666667"},
      {100.0f, " 100"},
      {123.456f, " 123.456"},
      {9999999.0f, " 9999999"},
      {1234567.0f, " 1234567"},
      {12345678.0f, " 1.234568E+07"},
      {-12345678.0f, "-1.234568E+07"},
      {16777216.0f, " 1.677722E+07"},
      {10000000.0f, " 1E+07"},
      {0.0000001f, " .0000001"},
      {0.00000015f, " 1.5E-07"},
      {0.000012345f, " 1.2345E-05"},
      {0.0012345f, " .0012345"},
      {1E+38f, " 1E+38"},  // 9.9999997E+37 carries into a new leading digit
      {3.4028235E+38f, " 3.402823E+38"},
      {1E-40f, " 9.999946E-41"},  // below the normal range
      // An eighth digit of exactly 5 rounds up; rounding the value to nearest-even would not.
      {1234567.5f, " 1234568"},
      {12345685.0f, " 1.234569E+07"},
      {123456.7f, " 123456.7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(NumberText(c.x), c.expected);
  }
}

TEST(PrintedNumber, IsNumberTextAndOneBlank) {
  EXPECT_EQ(PrintedNumber(-5), "-5 ");
  EXPECT_EQ(PrintedNumber(305), " 305 ");
  EXPECT_EQ(PrintedNumber(2.5f), " 2.5 ");
  EXPECT_EQ(PrintedNumber(-0.5f), "-.5 ");
}

TEST(PrintedNumber, WrittenInALineBetweenOtherPieces) {
  BytesSink file;
  file.Write("A");
  file.Write(PrintedNumber(0));
  file.WriteLine("");
  file.Write("January");
  file.Write(PrintedNumber(305));
  file.WriteLine("");
  EXPECT_EQ(file.Bytes(), "A 0 \r\nJanuary 305 \r\n");
}

}  // namespace
}  // namespace vd
