// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace vd {

// Names for the players of a new galaxy; player i of a galaxy starting at `offset` in the tables.
// Past the end of the tables a number keeps the names apart.
std::string PlayerNameFor(int player, int offset);
std::string EmpireNameFor(int player, int offset);
int NameTableSize();

}  // namespace vd
