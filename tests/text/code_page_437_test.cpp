// SPDX-License-Identifier: MIT
// Tests of code page 437.
#include "text/code_page_437.h"

#include <gtest/gtest.h>

#include <set>

namespace vd {
namespace {

TEST(CodePage437, UpperHalfIsOneToOneAndFindsItsWayBack) {
  std::set<char32_t> seen;
  for (int b = 128; b < 256; ++b) {
    const char32_t c = Cp437Character(static_cast<unsigned char>(b));
    EXPECT_GE(c, 0xA0u) << b;
    EXPECT_TRUE(seen.insert(c).second) << "byte " << b << " repeats a character";
    EXPECT_EQ(Cp437Byte(c), b);
  }
  EXPECT_EQ(Cp437Byte(U'A'), 0);
  EXPECT_EQ(Cp437Byte(U'\u20AC'), 0);  // no euro sign on the board
}

TEST(CodePage437, KnownCharactersAsUtf8) {
  struct Case {
    std::string bytes;
    std::string utf8;
  };
  const std::vector<Case> cases = {
      {"\x80", "\u00C7"},
      {"\x9E", "\u20A7"},
      {"\xB0\xB1\xB2", "\u2591\u2592\u2593"},
      {"\xBA", "\u2551"},
      {"\xC9\xCD\xBB", "\u2554\u2550\u2557"},
      {"\xD6", "\u2553"},
      {"\xE1", "\u00DF"},
      {"\xFE", "\u25A0"},
      {"\xFF", "\u00A0"},
      {"A <&>\x1b~", "A <&>\x1b~"},
  };
  for (const Case& c : cases) EXPECT_EQ(Cp437ToUtf8(c.bytes), c.utf8) << c.bytes;
}

TEST(CodePage437, Utf8AtEveryLengthBoundary) {
  EXPECT_EQ(Utf8(0x7F), "\x7F");
  EXPECT_EQ(Utf8(0x80), "\xC2\x80");
  EXPECT_EQ(Utf8(0x7FF), "\xDF\xBF");
  EXPECT_EQ(Utf8(0x800), "\xE0\xA0\x80");
  EXPECT_EQ(Utf8(0xFFFF), "\xEF\xBF\xBF");
  EXPECT_EQ(Utf8(0x10000), "\xF0\x90\x80\x80");
}

}  // namespace
}  // namespace vd
