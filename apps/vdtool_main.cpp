// SPDX-License-Identifier: MIT
// vdtool's main(): the command on the host's file system.
#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "platform/exit_status.h"
#include "platform/host_error.h"
#include "tool/vdtool.h"

int main(int argc, char** argv) {
  vd::IgnoreFileSizeSignal();
  vd::IgnoreBrokenPipeSignal();
  try {
    const auto disk = vd::MakePosixFs();
    return vd::RunTool(*disk, std::vector<std::string>(argv + 1, argv + argc));
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "vdtool: %s\n", vd::FailureTextOf(vd::FailureText::kOutOfMemory));
    return vd::kExitFailure;
  }
}
