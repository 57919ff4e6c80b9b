// SPDX-License-Identifier: MIT
// vdnight's --help text and its command line: the options, then the command tail.
#include "maint/night_command_line.h"

#include <cstdint>

#include "game/journal_scope.h"
#include "game/records.h"
#include "platform/exit_status.h"
#include "platform/paths.h"
#include "text/failure_line.h"
#include "text/standard_options.h"

namespace vd {

namespace {

constexpr const char* kHelp = R"(Usage: vdnight [--seed S] CONFIG
       vdnight --help | --version

Run one game month of Vorandia in the current directory, the game directory:
the calendar, production, growth, the news roll-over, squadron movement and
battles, reclamation of idle empires, elimination, totals, scores and the
standings (or victory) bulletins. CONFIG is the game's configuration file,
e.g. vorandia.cfg; file names are found in any letter case and \ works as a
separator.

  --seed S    draw the battles from seed S (0..4294967295) instead of the
              clock, so the same game gives the same month again
  --help      print this help and exit
  --version   print the version and exit

Options come before CONFIG. Run it while nobody plays. Nothing is written until
the whole month is resolved; only one vdnight works on a game at a time.
Exit status: 0 the month was resolved, 1 the run failed and the game is
unchanged (the reason on standard error), 2 bad options.
)";

// A whole decimal number that fits 32 bits unsigned, nothing else.
std::optional<uint32_t> SeedValue(const std::string& text) {
  const std::optional<int64_t> value = WholeNumberText(text);
  if (!value || *value < 0 || *value > int64_t{UINT32_MAX}) return std::nullopt;
  return static_cast<uint32_t>(*value);
}

NightCommandLine UsageError(std::string error) {
  NightCommandLine line;
  line.action = NightAction::kUsageError;
  line.error = std::move(error);
  return line;
}

}  // namespace

NightCommandLine ParseNightCommandLine(const std::vector<std::string>& words) {
  NightCommandLine line;
  size_t next = 0;
  for (; next < words.size(); ++next) {
    const std::string& word = words[next];
    const StandardOption option = StandardOptionNamed(word);
    if (option != StandardOption::kNone) {
      line.action = option == StandardOption::kHelp ? NightAction::kHelp : NightAction::kVersion;
      return line;
    }
    std::string value;
    if (word == "--seed") {
      if (next + 1 == words.size()) return UsageError("--seed needs a value");
      value = words[++next];
    } else if (word.rfind("--seed=", 0) == 0) {
      value = word.substr(7);
    } else {
      break;
    }
    if (line.seed) return UsageError("--seed given twice");
    line.seed = SeedValue(value);
    if (!line.seed) {
      return UsageError("--seed needs a whole number from 0 to 4294967295, not '" + value + "'");
    }
  }
  for (size_t i = next; i < words.size(); ++i) {
    if (i > next) line.commandTail.push_back(' ');
    line.commandTail += words[i];
  }
  return line;
}

std::string HelpHint(const NightCommandLine& line, const Failure& failure,
                     const std::string& directory) {
  // No game in the current directory: the run was started elsewhere.
  if (failure.Name() == FailureText::kFileNotFound && failure.Place() == kEmpireFile) {
    return "The game directory must be the current directory: cd to it, then run vdnight\n"
           "with the configuration's name.";
  }
  // The game directory itself refused the run: opening it (to lock it) or making the journal.
  if (failure.Name() == FailureText::kPermissionDenied &&
      (failure.Place() == "." || SameIgnoringCase(failure.Place(), kJournalFileName))) {
    // The directory on a line of its own, so that the rest fits the screen however long it is.
    return std::string(failure.Place() == "." ? "vdnight may not open the game directory:"
                                              : "vdnight may not create its journal in the "
                                                "game directory:") +
           "\n  " + directory +
           "\nCheck the directory's owner and mode (ls -ld): the user that runs vdnight (the"
           "\nboard's user) must be able to read and write there.";
  }
  const bool optionLike = !line.commandTail.empty() && line.commandTail[0] == '-';
  if (!line.commandTail.empty() && !optionLike) return {};
  if (failure.Place().rfind("ReadConfig", 0) != 0) return {};
  return "Try 'vdnight --help'.";
}

int AnswerNightOption(const NightCommandLine& line, std::ostream& out, std::ostream& err) {
  switch (line.action) {
    case NightAction::kHelp:
      return AnswerStandardOption(StandardOption::kHelp, "vdnight", kHelp, out);
    case NightAction::kVersion:
      return AnswerStandardOption(StandardOption::kVersion, "vdnight", kHelp, out);
    case NightAction::kRun:
    case NightAction::kUsageError:
      break;
  }
  err << "vdnight: " << ShownOnOneLine(line.error) << "\nTry 'vdnight --help'.\n";
  return kExitUsage;
}

}  // namespace vd
