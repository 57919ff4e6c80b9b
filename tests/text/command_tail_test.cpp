// SPDX-License-Identifier: MIT
// Tests of the command tail.
#include "text/command_tail.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vd {
namespace {

std::string TailOf(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  return CommandTail(static_cast<int>(argv.size()), argv.data());
}

TEST(CommandTail, JoinsTheArgumentsWithSingleBlanks) {
  EXPECT_EQ(TailOf({"vdnight"}), "");
  EXPECT_EQ(TailOf({"vdnight", "game.cfg"}), "game.cfg");
  EXPECT_EQ(TailOf({"vdconv", "c:\\wwiv", "d:\\doors"}), "c:\\wwiv d:\\doors");
  EXPECT_EQ(TailOf({"vdconv", "a b", "", "c"}), "a b  c");
}

TEST(TrimAndUpper, DropsLeadingBlanksAndCapitalisesAToZ) {
  EXPECT_EQ(TrimAndUpper("   c:\\bbs\\game.cfg  "), "C:\\BBS\\GAME.CFG  ");
  EXPECT_EQ(TrimAndUpper("\tabc"), "\tABC");
  EXPECT_EQ(TrimAndUpper("z\x84\xE1{|}~`@[^_"), "Z\x84\xE1{|}~`@[^_");
  EXPECT_EQ(TrimAndUpper("    "), "");
  EXPECT_EQ(TrimAndUpper(""), "");
}

}  // namespace
}  // namespace vd
