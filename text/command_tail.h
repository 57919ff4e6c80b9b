// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace vd {

// The program's command tail as DOS passed it: the arguments joined by single blanks.
std::string CommandTail(int argc, char** argv);
// Leading blanks removed and the letters a to z turned into capitals; the rest unchanged.
std::string TrimAndUpper(const std::string& tail);

}  // namespace vd
