// SPDX-License-Identifier: MIT
// Tests of the shared --help, --version and whole-number handling.
#include "text/standard_options.h"

#include <gtest/gtest.h>

#include <sstream>

#include "platform/exit_status.h"

namespace vd {
namespace {

TEST(StandardOptions, WholeNumbersAreDecimalDigitsAndNothingElse) {
  const struct {
    const char* text;
    std::optional<int64_t> value;
  } kCases[] = {
      {"0", 0},
      {"4294967295", 4294967295},
      {"-3", -3},
      {"9223372036854775807", INT64_MAX},
      {"9223372036854775808", std::nullopt},
      {"", std::nullopt},
      {"+3", std::nullopt},
      {" 3", std::nullopt},
      {"3 ", std::nullopt},
      {"0x1F", std::nullopt},
      {"1e3", std::nullopt},
      {"3.0", std::nullopt},
      {"-", std::nullopt},
  };
  for (const auto& c : kCases) EXPECT_EQ(WholeNumberText(c.text), c.value) << c.text;
}

TEST(StandardOptions, OnlyTheExactWordsAreOptions) {
  EXPECT_EQ(StandardOptionNamed("--help"), StandardOption::kHelp);
  EXPECT_EQ(StandardOptionNamed("--version"), StandardOption::kVersion);
  for (const char* word : {"-h", "--HELP", "--help=1", "--versions", "help", ""}) {
    EXPECT_EQ(StandardOptionNamed(word), StandardOption::kNone) << word;
  }
}

TEST(StandardOptions, AnswerIsAFailureWhenTheOutputDoesNotTakeIt) {
  std::ostringstream out;
  EXPECT_EQ(AnswerStandardOption(StandardOption::kHelp, "vdx", "Usage: vdx\n", out), kExitSuccess);
  EXPECT_EQ(AnswerStandardOption(StandardOption::kVersion, "vdx", "Usage: vdx\n", out),
            kExitSuccess);
  EXPECT_EQ(out.str(), "Usage: vdx\n" + VersionLine("vdx") + "\n");
  EXPECT_EQ(VersionLine("vdx").rfind("vdx ", 0), 0u);
  std::ostringstream closed;
  closed.setstate(std::ios::badbit);
  EXPECT_EQ(AnswerStandardOption(StandardOption::kHelp, "vdx", "Usage: vdx\n", closed),
            kExitFailure);
}

}  // namespace
}  // namespace vd
