#pragma once

#include <string>
#include <vector>

namespace vd {

// The sysop's companion: new, show and check. Returns the exit status.
int RunTool(const std::vector<std::string>& args);

}  // namespace vd
