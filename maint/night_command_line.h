// SPDX-License-Identifier: MIT
// vdnight's command line: --help, --version and --seed ahead of the DOS command tail.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/failure.h"

namespace vd {

enum class NightAction { kRun, kHelp, kVersion, kUsageError };

// What vdnight's command line asks for. Only leading words that are exactly --help,
// --version or --seed S are options; from the first other word on, the words joined by single
// blanks are the command tail, the configuration file name as it always was.
struct NightCommandLine {
  NightAction action = NightAction::kRun;
  std::optional<uint32_t> seed;  // the battles' seed; none: from the clock
  std::string commandTail;
  std::string error;  // what is wrong with the options (kUsageError)
};

NightCommandLine ParseNightCommandLine(const std::vector<std::string>& words);

// What a sysop at a terminal is told after a failure, in lines that fit 80 columns; empty:
// nothing. After a failure the command line probably caused (no configuration named, or a
// word that looks like an option vdnight does not know, such as -h, taken as the
// configuration's name, so the configuration could not be read): "Try 'vdnight --help'.";
// after "File not found" for Empire.vda, which is a run started outside any game, that the
// game directory must be the current one; after the game directory `directory` (the current
// one) refused the run access, that directory and what to check.
std::string HelpHint(const NightCommandLine& line, const Failure& failure,
                     const std::string& directory);

// Prints the help, the version or the usage error and returns the exit status (0, or 2 for a
// usage error). For a command line whose action is not kRun.
int AnswerNightOption(const NightCommandLine& line, std::ostream& out, std::ostream& err);

}  // namespace vd
