// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "game/records.h"
#include "tool/arguments.h"
#include "tool/game_copy.h"
#include "tool/standings.h"
#include "tool/writers/progress.h"

namespace vd {

// One month as vdnight would run it.
struct RehearsedMonth {
  uint32_t seed = 0;
  int status = 0;           // vdnight's exit status
  std::string console;      // what vdnight writes on standard output
  std::string failureLine;  // what it writes on standard error when it stops
  std::string news;         // Today.Vda as the month leaves it
  GameDate date;            // Date.Vda as the month leaves it
  uint64_t written = 0;     // bytes the month's commit writes: its journal and the files
};

// Months of vdnight run on a game copied into memory; the disk is never touched.
struct Rehearsal {
  std::vector<RehearsedMonth> months;  // up to and including the first that stops
  int status = 0;                      // the last month's exit status
  std::vector<Empire> before;          // records 1..NumEmpires before the first month
  std::vector<Empire> after;           // and after the last one
  Standings standings;                 // as the bulletin ranks them after the last month
  bool refusedAtStartUp = false;       // the first month stopped before any record was read
};

// Runs `months` months of exactly the code vdnight runs on `copy`, month k with the random
// source seeded `seed` + k - 1, as `vdnight --seed` would. Stops after a month that fails.
// Each month is a step of `progress`, when given.
Rehearsal Rehearse(GameCopy& copy, int months, uint32_t seed, ProgressLine* progress = nullptr);

// How the text report is shown: its tables in full (`wide`; else within 80 columns, long names
// trimmed), and the door's colour codes in the news in colour (`colour`, for a terminal; else
// taken out).
struct ReportForm {
  bool wide = false;
  bool colour = false;
};
void PrintRehearsal(const GameCopy& copy, const Rehearsal& rehearsal, const ReportForm& form,
                    std::ostream& out);
void PrintRehearsalJson(const GameCopy& copy, const Rehearsal& rehearsal, std::ostream& out);

// vdtool rehearse: the report, and the exit status vdnight would give.
int RehearseCommand(Fs& disk, const ToolCommand& command, std::ostream& out, std::ostream& err,
                    ProgressLine& progress);

}  // namespace vd
