// SPDX-License-Identifier: MIT
// Tests of the text functions.
#include "text/text_functions.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "platform/failure.h"

namespace vd {
namespace {

const std::string kTen(10, ' ');

TEST(TextFunctions, Results) {
  struct Case {
    const char* call;
    std::string result;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"Left 2", Left("Hello", 2), "He"},
      {"Left 0", Left("Hello", 0), ""},
      {"Left long", Left("Hello", 9), "Hello"},
      {"Right 3", Right("Hello", 3), "llo"},
      {"Right 0", Right("Hello", 0), ""},
      {"Right long", Right("Hello", 9), "Hello"},
      {"Right pad 12", Right(kTen + " 12", 3), " 12"},
      {"Right pad 1234", Right(kTen + " 1234", 3), "234"},
      {"Mid 2", Mid("Hello", 2), "ello"},
      {"Mid at last", Mid("Hello", 5), "o"},
      {"Mid past end", Mid("Hello", 6), ""},
      {"Mid far past end", Mid("Hello", 99), ""},
      {"Mid 2,3", Mid("Hello", 2, 3), "ell"},
      {"Mid 4,10", Mid("Hello", 4, 10), "lo"},
      {"Mid 1,0", Mid("Hello", 1, 0), ""},
      {"Mid past end,2", Mid("Hello", 7, 2), ""},
      {"Repeat code", Repeat(3, 205), "\xCD\xCD\xCD"},
      {"Repeat code 0", Repeat(0, 42), ""},
      {"Repeat text", Repeat(4, "-="), "----"},
      {"Repeat text 0", Repeat(0, "x"), ""},
      {"CharOf 0", CharOf(0), std::string(1, '\0')},
      {"CharOf 27", CharOf(27), "\x1b"},
      {"CharOf 255", CharOf(255), "\xFF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    EXPECT_EQ(c.result, c.expected);
  }
}

TEST(TextFunctions, CodesLengthAndFind) {
  EXPECT_EQ(CharCode("A"), 65);
  EXPECT_EQ(CharCode("\xC9xyz"), 201);  // a byte, never a negative char
  EXPECT_EQ(Length(""), 0);
  EXPECT_EQ(Length(std::string("a\0b", 3)), 3);

  struct Case {
    long s;
    std::string t, p;
    long expected;
  };
  const std::vector<Case> cases = {
      {1, "abcabc", "c", 3},  {4, "abcabc", "c", 6}, {3, "abcabc", "c", 3}, {1, "abcabc", "bc", 2},
      {1, "abc", "x", 0},     {1, "abc", "abcd", 0}, {5, "abc", "c", 0},    {1, "", "", 0},
      {1, "", "a", 0},        {2, "abc", "", 2},     {3, "abc", "", 3},     {4, "abc", "", 0},
      {1, "EMPTY  ", " ", 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "Find(" << c.s << ", " << c.t << ", " << c.p << ")");
    EXPECT_EQ(Find(c.s, c.t, c.p), c.expected);
  }
}

TEST(TextFunctions, IllegalArgumentsFail) {
  struct Case {
    const char* call;
    std::function<void()> run;
  };
  const std::vector<Case> cases = {
      {"Left -1", [] { Left("abc", -1); }},
      {"Right -1", [] { Right("abc", -1); }},
      {"Mid 0", [] { Mid("abc", 0); }},
      {"Mid -3", [] { Mid("abc", -3); }},
      {"Mid 0,1", [] { Mid("abc", 0, 1); }},
      {"Mid 1,-1", [] { Mid("abc", 1, -1); }},
      {"Repeat -1 code", [] { Repeat(-1, 32); }},
      {"Repeat empty", [] { Repeat(1, ""); }},
      {"Repeat -1 text", [] { Repeat(-1, "a"); }},
      {"CharOf 256", [] { CharOf(256); }},
      {"CharOf -1", [] { CharOf(-1); }},
      {"CharCode empty", [] { CharCode(""); }},
      {"Find 0", [] { Find(0, "abc", "a"); }},
      {"Find 0 empty", [] { Find(0, "", ""); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    try {
      c.run();
      ADD_FAILURE() << "no failure";
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.Text(), "Illegal function call");
    }
  }
}

TEST(TextField, StoringPadsWithBlanksOrCuts) {
  std::array<char, 32> name{};
  StoreField(name, "EMPTY");
  EXPECT_EQ(FieldText(name), "EMPTY" + std::string(27, ' '));
  EXPECT_NE(FieldText(name), "EMPTY");

  const std::string forty = "The Grand Galactic Federation of Vorandia";
  std::array<char, 25> empire{};
  StoreField(empire, forty);
  EXPECT_EQ(FieldText(empire), forty.substr(0, 25));
  EXPECT_NE(FieldText(empire), forty);
}

}  // namespace
}  // namespace vd
