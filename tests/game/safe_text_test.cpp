// SPDX-License-Identifier: MIT
// Tests of safe names.
#include "game/safe_text.h"

#include <gtest/gtest.h>

#include <string>

namespace vd {
namespace {

TEST(SafeName, ControlBytesBecomeBlanksAndEveryOtherBytePasses) {
  struct Case {
    int byte;
    char expected;
  };
  std::vector<Case> cases = {{0, '\0'}, {127, '\x7f'}};
  for (int b = 1; b <= 31; ++b) cases.push_back({b, ' '});
  for (const Case& c : cases) {
    // Between letters, so a byte that ended or cut the text would show.
    const std::string name = std::string("A") + static_cast<char>(c.byte) + "B";
    EXPECT_EQ(SafeName(name), std::string("A") + c.expected + "B") << "byte " << c.byte;
  }
}

TEST(SafeName, LegalNameCharactersAndLengthAreKept) {
  std::string every;
  for (int b = 32; b <= 255; ++b) every += static_cast<char>(b);
  EXPECT_EQ(SafeName(every), every);  // '@', '|', DEL and code page 437 graphics

  const std::string stored("Emp\x1a\x31\x0cX\x07\x08\0\0", 11);
  EXPECT_EQ(SafeName(stored), std::string("Emp 1 X  \0\0", 11));
}

}  // namespace
}  // namespace vd
