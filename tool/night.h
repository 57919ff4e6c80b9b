// SPDX-License-Identifier: MIT
// vdtool night: the whole night in one process under one lock: the check, the month, the
// history, the page.
#pragma once

#include <ctime>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/fs.h"
#include "tool/arguments.h"
#include "tool/game_dir.h"

namespace vd {

// The steps after the month, each of which may fail while the month stands.
enum class NightStep { kHistory, kPage };

// What a test gives the night in place of the host's: the clock, and a call as each step after
// the month begins (to make it fail, or to stop the process there).
struct NightSeams {
  std::function<std::time_t()> now;  // the host's clock when empty
  WaitClock* wait = nullptr;         // what waits for readers of the game; the host's when null
  std::function<void(NightStep)> beforeStep;
};

// Why the steps after the month could not be done now for `game`, one reason each (empty: they
// could): the history database (with --history: this user may record into it, and it holds no
// other game's history) and the page (with --publish). Changes nothing.
std::vector<std::string> AfterMonthStops(Fs& disk, const ToolCommand& command, const GameDir& game);

// vdtool night (and night --after). Its lines go to `err`, the month's console to the log.
// Returns 0 every step done, 1 the month not run and the game unchanged, 3 the month resolved
// and standing but a step after it failed.
int NightCommand(Fs& disk, const ToolCommand& command, std::ostream& err,
                 const NightSeams& seams = {});

}  // namespace vd
