// SPDX-License-Identifier: MIT
#include "game/text_bytes.h"

#include <gtest/gtest.h>

#include <string>

namespace vd {
namespace {

// Lines appended across several pieces read back, slice and compare as one string would.
TEST(TextBytes, PiecesActAsOneString) {
  std::string whole;
  TextBytes text;
  text.Assign("header\r\n");
  whole = "header\r\n";
  for (int i = 0; whole.size() < 2'500'000; ++i) {
    const std::string line = "news line " + std::to_string(i) + "\r\n";
    text.Append(line);
    whole += line;
  }
  ASSERT_EQ(text.size(), whole.size());
  EXPECT_EQ(text.Whole(), whole);
  struct Slice {
    uint64_t from, to;
  };
  std::string out;
  std::string copy;
  for (const Slice s :
       {Slice{0, 8}, Slice{1'048'570, 1'048'590}, Slice{5, whole.size()},
        Slice{whole.size() - 3, whole.size()}, Slice{7, 7}, Slice{1'048'576, 2'097'152},
        Slice{1'048'600, 1'048'700}, Slice{2'097'151, 2'097'153}}) {
    text.Copy(s.from, s.to, out);
    EXPECT_EQ(out, whole.substr(s.from, s.to - s.from)) << s.from;
    copy = "left over";
    EXPECT_EQ(text.View(s.from, s.to, copy), whole.substr(s.from, s.to - s.from)) << s.from;
  }
  struct Prefix {
    std::string other;
    uint64_t same;
  };
  std::string changedLate = whole;
  changedLate[2'000'000] = '#';
  for (const Prefix& p :
       {Prefix{"", 0}, Prefix{"head", 4}, Prefix{"heads", 4}, Prefix{whole, whole.size()},
        Prefix{whole + "more", whole.size()}, Prefix{changedLate, 2'000'000}}) {
    EXPECT_EQ(text.CommonPrefix(p.other), p.same);
  }
}

// An append longer than a piece fills the pieces it spans; after Clear the pieces start afresh.
TEST(TextBytes, LongAppendsSpanPiecesAndClearStartsAfresh) {
  TextBytes text;
  text.Append("first");
  text.Clear();
  std::string whole(2'200'000, 'n');
  for (size_t i = 0; i < whole.size(); i += 4093) whole[i] = static_cast<char>('a' + i % 26);
  text.Append(std::string_view(whole).substr(0, 10));
  text.Append(std::string_view(whole).substr(10));
  text.Append("");
  ASSERT_EQ(text.size(), whole.size());
  EXPECT_TRUE(text.Whole() == whole);
}

}  // namespace
}  // namespace vd
