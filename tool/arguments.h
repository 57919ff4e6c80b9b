// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "tool/new_game.h"

namespace vd {

// A command line vdtool cannot act on; the message says why (exit status 2).
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class ToolAction {
  kHelp,
  kVersion,
  kNew,
  kShow,
  kCheck,
  kRehearse,
  kStandings,
  kHistoryRecord,
  kHistoryShow,
  kNight
};

enum class ShowSection { kDefault, kDate, kEmpires, kSystems, kSquadrons, kMessages };

struct ToolCommand {
  ToolAction action = ToolAction::kHelp;
  std::string dir;

  // help: the command whose help is asked for ("vdtool show --help"); empty for all of them.
  std::string helpTopic;

  // new
  NewGameOptions game;
  bool seedGiven = false;

  // show
  ShowSection section = ShowSection::kDefault;
  bool json = false;
  std::optional<std::string> config;  // show --config FILE, check's CONFIG
  bool wide = false;                  // tables in full, wider than 80 columns
  bool terminal = false;              // the output is a terminal (not from the command line)

  // rehearse
  int months = 1;
  std::optional<uint32_t> rehearseSeed;

  // standings (and json above)
  bool html = false;
  bool all = false;
  bool history = false;  // standings --history: the chart and the hall of fame

  // history (and standings --history)
  std::optional<std::string> db;  // --db FILE, else DIR/vorandia-history.sqlite
  std::optional<long> empire;     // history show --empire N

  // night (and check: --history [DB], --publish FILE)
  std::optional<std::string> publish;  // the standings page to replace after the month
  std::optional<std::string> log;      // the month's console: FILE, "-" standard output
  std::optional<uint32_t> monthSeed;   // night --seed S
  bool again = false;                  // a second month the same day
  bool after = false;                  // only the steps after the month
};

// Throws UsageError on anything it does not understand.
ToolCommand ParseArguments(const std::vector<std::string>& args);

}  // namespace vd
