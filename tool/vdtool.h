#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace vd {

// The sysop's companion: new, show and check. Returns the exit status: 0 done, 1 failed (or,
// for check, the run would stop), 2 bad arguments.
int RunTool(const std::vector<std::string>& args);
int RunTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace vd
