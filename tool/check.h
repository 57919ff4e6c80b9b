// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "tool/arguments.h"
#include "tool/game_copy.h"
#include "tool/game_dir.h"
#include "tool/writers/progress.h"

namespace vd {

// One thing check found: a stop (the failure line the next vdnight would end with), a warning
// (legal, but probably not what the sysop meant) or a note.
struct Finding {
  enum class Severity { kStop, kWarning, kNote };
  Severity severity = Severity::kWarning;
  std::string where;  // "Squadron.vda record 17", "vorandia.cfg line 5"; empty for a stop
  std::string text;
};

struct CheckResult {
  std::string summary;  // what vdnight reads from the configuration, when it reads
  std::vector<Finding> findings;
  bool WouldStop() const;
};

// The warnings from the game's records and configuration, then the month rehearsed on the copy
// with the random source seeded `seed`: its failure, if any, is the one stop.
// `free`: the bytes free where the game lies, when known: a month that writes more is a warning.
CheckResult CheckGame(GameCopy& copy, uint32_t seed, ProgressLine* progress = nullptr,
                      std::optional<uint64_t> free = std::nullopt);

// The warning parts: the configuration file, and the records it sizes.
void CheckConfig(const GameDir& game, CheckResult& result);
void CheckRecords(const GameDir& game, CheckResult& result);

// vdtool check: one line a finding; 0 when the run would complete, 1 when it would stop.
int Check(Fs& disk, const ToolCommand& command, std::ostream& out, std::ostream& err,
          ProgressLine& progress);

}  // namespace vd
