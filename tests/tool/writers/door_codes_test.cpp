// SPDX-License-Identifier: MIT
// Tests of the door's colour codes.
#include "tool/writers/door_codes.h"

#include <gtest/gtest.h>

namespace vd {
namespace {

TEST(DoorCodes, TakenOutOrShownInTheTerminalsColours) {
  struct Case {
    std::string line;
    std::string plain;
    std::string colour;
  };
  const std::vector<Case> cases = {
      {"@X0A System # 7 was captured by Red Dawn@X0B", " System # 7 was captured by Red Dawn",
       "\x1b[0;1;32;40m System # 7 was captured by Red Dawn\x1b[0;1;36;40m\x1b[0m"},
      {" @X0CRed was defeated", " Red was defeated", " \x1b[0;1;31;40mRed was defeated\x1b[0m"},
      {"@X1e@x0A", "@x0A", "\x1b[0;1;33;44m@x0A\x1b[0m"},  // hex in either case; X only upper
      {"@X07grey", "grey", "\x1b[0;37;40mgrey\x1b[0m"},
      // No whole code: an e-mail, a cut code at the end, a non-hex digit.
      {"a@b.c @X0 @XG1 @X", "a@b.c @X0 @XG1 @X", "a@b.c @X0 @XG1 @X"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ShowDoorCodes(c.line, false), c.plain) << c.line;
    EXPECT_EQ(ShowDoorCodes(c.line, true), c.colour) << c.line;
  }
}

}  // namespace
}  // namespace vd
