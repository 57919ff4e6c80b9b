#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/fs.h"
#include "tool/arguments.h"
#include "tool/game_dir.h"

namespace vd {

// One thing check found: a stop (vdnight would end with this failure text) or a warning (legal,
// but probably not what the sysop meant).
struct Finding {
  enum class Severity { kStop, kWarning };
  Severity severity = Severity::kWarning;
  std::string where;  // "Squadron.vda record 17", "vorandia.cfg line 5"
  std::string text;
};

struct CheckResult {
  std::string summary;  // what vdnight reads from the configuration, when it reads
  std::vector<Finding> findings;
  bool WouldStop() const;
};

// Everything vdnight will read, from the game in `dir` and its configuration (default
// DIR/vorandia.cfg).
CheckResult CheckGame(Fs& fs, const std::string& dir, const std::optional<std::string>& config);

// The parts: the configuration file, and the records it sizes.
void CheckConfig(Fs& fs, const GameDir& game, CheckResult& result);
void CheckRecords(const GameDir& game, CheckResult& result);

// vdtool check: one line a finding; 0 when the run would complete, 1 when it would stop.
int Check(const ToolCommand& command, std::ostream& out, std::ostream& err);

}  // namespace vd
