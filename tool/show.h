// SPDX-License-Identifier: MIT
#pragma once

#include <ostream>

#include "platform/fs.h"
#include "tool/arguments.h"
#include "tool/game_dir.h"

namespace vd {

// vdtool show: the records of a game as tables, or as JSON. Returns the exit status.
int Show(Fs& disk, const ToolCommand& command, std::ostream& out, std::ostream& err);

// The two forms, for the sections the command asks for. The tables fit 80 columns (the
// fields a terminal has room for, long names and messages trimmed) unless `wide`.
void PrintTables(const GameDir& game, ShowSection section, bool wide, std::ostream& out);
void PrintJson(const GameDir& game, ShowSection section, std::ostream& out);

// Whether a section is shown: the default shows the date and the empires.
bool Shows(ShowSection asked, ShowSection section);

}  // namespace vd
