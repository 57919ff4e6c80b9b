// SPDX-License-Identifier: MIT
// Running vdtool in the test's own process.
#pragma once

#include <sstream>
#include <string>
#include <vector>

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

}  // namespace vd::test
