// SPDX-License-Identifier: MIT
#include "standings/banner.h"

#include <gtest/gtest.h>

#include <string>

namespace vd {
namespace {

// The characters a line shows, escape sequences taking no column.
std::string Shown(const std::string& line) {
  std::string shown;
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '\x1b') {
      while (i < line.size() && line[i] != 'm') ++i;
      continue;
    }
    shown += line[i];
  }
  return shown;
}

size_t LeadingBlanks(const std::string& text) { return text.find_first_not_of(' '); }

TEST(Banner, RuleAndBarLinesAreExactBytes) {
  const std::string c4(1, '\xC4');
  const std::string cd(1, '\xCD');
  auto times = [](int n, const std::string& s) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
  };
  EXPECT_EQ(RuleLine(), "   \x1b[0;1;30m" + times(12, c4) + "\x1b[0m" + times(7, c4) +
                            times(4, cd) + "\x1b[0;1m" + times(12, cd) +
                            " \x1b[0;1;33m* \x1b[0;1m" + times(11, cd) + "\x1b[0m" + times(5, cd) +
                            times(6, c4) + "\x1b[0;1;30m" + times(13, c4) + "\x1b[0m");
  EXPECT_EQ(Shown(RuleLine()).size(), 76u);
  EXPECT_EQ(Shown(RuleLine())[39], '*');
  EXPECT_EQ(BrightBarLine(), std::string(39, ' ') + "\x1b[0;1m\xBA");
  EXPECT_EQ(PlainBarLine(), std::string(39, ' ') + "\x1b[0m\xB3");
}

TEST(Banner, AnsiBannerHasItsShapeAndDivider) {
  const auto lines = AnsiBanner();
  const size_t leading[] = {4, 4, 3};
  const std::string dividers[] = {
      "\x1b[0;1;30m\xB3 \x1b[0;1m",
      "\x1b[0m\xB3 \x1b[0;1m",
      "\xBA ",
  };
  const std::string letters = "\xD6\xD2\xD3\xD0\xC7\xBA\xC4\xBF\xD9\xB4\xC2\xC1\xB3 ";
  for (size_t row = 0; row < 3; ++row) {
    SCOPED_TRACE(row);
    const std::string& line = lines[row];
    ASSERT_EQ(line.rfind("\x1b[0;1m", 0), 0u);
    const std::string shown = Shown(line);
    EXPECT_EQ(shown.size(), 75u);
    EXPECT_EQ(LeadingBlanks(shown), leading[row]);
    EXPECT_NE(shown.back(), ' ');
    EXPECT_EQ(shown.find_first_not_of(letters), std::string::npos);
    // Column 40 is the divider, with its colours around it and no other sequence in the line.
    const size_t divider = line.find(dividers[row]);
    ASSERT_NE(divider, std::string::npos);
    EXPECT_EQ(Shown(line.substr(0, divider)).size(), 39u);
    EXPECT_EQ(line.find('\x1b', 1), row == 2 ? std::string::npos : divider);
    EXPECT_EQ(line.find('\x1b', divider + dividers[row].size()), std::string::npos);
  }
}

TEST(Banner, PlainBannerHasItsShape) {
  const auto lines = PlainBanner();
  const size_t lengths[] = {75, 73, 75, 75, 75};
  const size_t leading[] = {4, 4, 4, 6, 3};
  for (size_t row = 0; row < 5; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(lines[row].size(), lengths[row]);
    EXPECT_EQ(LeadingBlanks(lines[row]), leading[row]);
    EXPECT_NE(lines[row].back(), ' ');
    EXPECT_EQ(lines[row].find_first_not_of("/\\|- "), std::string::npos);
  }
}

}  // namespace
}  // namespace vd
