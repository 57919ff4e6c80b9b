// SPDX-License-Identifier: MIT
// Running vdtool in the test's own process.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "tool/vdtool.h"

namespace vd::test {

struct ToolResult {
  int status = -1;
  std::string out;
  std::string err;
};

// vdtool in this process, on `disk`, with its output caught.
inline ToolResult Tool(Fs& disk, const std::vector<std::string>& args) {
  std::ostringstream out;
  std::ostringstream err;
  ToolResult result;
  result.status = RunTool(disk, args, out, err);
  result.out = out.str();
  result.err = err.str();
  return result;
}

// The same on the host's file system.
inline ToolResult Tool(const std::vector<std::string>& args) {
  const auto disk = MakePosixFs();
  return Tool(*disk, args);
}

// `months` nights of the real vdnight in `game` (seeds 1, 2, ...), each recorded in the game's
// history by the real vdtool, as a sysop's nights go.
inline ::testing::AssertionResult NightsRecorded(const std::string& game, int months) {
  for (int month = 1; month <= months; ++month) {
    const auto night =
        RunProgram(VDNIGHT_PATH, {"--seed", std::to_string(month), "vorandia.cfg"}, game);
    if (night.status != 0) return ::testing::AssertionFailure() << "vdnight: " << night.err;
    const auto recorded = RunProgram(VDTOOL_PATH, {"history", "record", "."}, game);
    if (recorded.status != 0) return ::testing::AssertionFailure() << "record: " << recorded.err;
  }
  return ::testing::AssertionSuccess();
}

}  // namespace vd::test
