// SPDX-License-Identifier: MIT
// Tests of vdconv's --help and --version.
#include "conv/program_options.h"

#include <gtest/gtest.h>

#include <sstream>

namespace vd {
namespace {

TEST(ConvProgramOptions, OnlyAnExactFirstWordIsAnOption) {
  struct Case {
    std::vector<std::string> words;
    ConvAction action;
  };
  const std::vector<Case> cases = {
      {{}, ConvAction::kConvert},
      {{"c:\\wwiv\\", "c:\\doors\\"}, ConvAction::kConvert},
      {{"--help"}, ConvAction::kHelp},
      {{"--version"}, ConvAction::kVersion},
      {{"--help", "/bbs/temp/"}, ConvAction::kHelp},
      // Anything else keeps its meaning: paths, or too few of them for the usage screen.
      {{"/bbs/temp/", "--help"}, ConvAction::kConvert},
      {{"/bbs/temp/", "--version"}, ConvAction::kConvert},
      {{"--HELP"}, ConvAction::kConvert},
      {{"-h"}, ConvAction::kConvert},
      {{"--help=x"}, ConvAction::kConvert},
      {{" --help"}, ConvAction::kConvert},
      {{"--versions"}, ConvAction::kConvert},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words.empty() ? "(none)" : c.words[0] + " ...");
    EXPECT_EQ(ConvActionFor(c.words), c.action);
  }
}

TEST(ConvProgramOptions, HelpAndVersionGoToStandardOutputWithStatusZero) {
  std::ostringstream help;
  EXPECT_EQ(AnswerConvOption(ConvAction::kHelp, help), 0);
  EXPECT_EQ(help.str().rfind("Usage: vdconv CHAIN_PATH DOOR_PATH\n", 0), 0u);
  std::ostringstream version;
  EXPECT_EQ(AnswerConvOption(ConvAction::kVersion, version), 0);
  EXPECT_EQ(version.str().rfind("vdconv ", 0), 0u);
  EXPECT_EQ(version.str().find('\n'), version.str().size() - 1);
}

}  // namespace
}  // namespace vd
