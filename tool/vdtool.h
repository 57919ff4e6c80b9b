// SPDX-License-Identifier: MIT
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "platform/fs.h"
#include "tool/writers/progress.h"

namespace vd {

// The sysop's companion: every game file through `disk` (the host's file system in vdtool, a
// memory one in tests); the history database is SQLite's own file on the host. Returns the exit
// status: 0 done, 1 failed (or, for check, the run would stop), 2 bad arguments, 3 (night) the
// month stands but a step after it failed. Output on standard output and error, with a progress
// line on a terminal.
int RunTool(Fs& disk, const std::vector<std::string>& args);
// Without `progress`, nothing is shown while a command works.
int RunTool(Fs& disk, const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
// `terminal`: `out` is a terminal, which may be shown colours.
int RunTool(Fs& disk, const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
            ProgressLine& progress, bool terminal = false);

}  // namespace vd
