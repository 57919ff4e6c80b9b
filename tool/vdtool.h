#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "tool/progress.h"

namespace vd {

// The sysop's companion: new, show and check. Returns the exit status: 0 done, 1 failed (or,
// for check, the run would stop), 2 bad arguments.
int RunTool(const std::vector<std::string>& args);
// Without `progress`, nothing is shown while a command works.
int RunTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
// `terminal`: `out` is a terminal, which may be shown colours.
int RunTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
            ProgressLine& progress, bool terminal = false);

}  // namespace vd
