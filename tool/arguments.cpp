// SPDX-License-Identifier: MIT
// vdtool's command line: the commands and one table of their options, read into a ToolCommand.
#include "tool/arguments.h"

#include <cstdint>
#include <initializer_list>
#include <optional>

#include "text/standard_options.h"

namespace vd {

namespace {

// A whole decimal number in lo..hi, nothing else on the argument.
int64_t WholeNumber(const std::string& option, const std::string& text, int64_t lo, int64_t hi) {
  const std::optional<int64_t> number = WholeNumberText(text);
  if (!number) throw UsageError(option + " needs a whole number, not '" + text + "'");
  const int64_t value = *number;
  if (value < lo || value > hi) {
    throw UsageError(option + " must be " + std::to_string(lo) + ".." + std::to_string(hi) +
                     ", not " + text);
  }
  return value;
}

// The options of a command: "--name value" or "--name=value"; anything else is a word.
class Words {
 public:
  Words(const std::vector<std::string>& args, size_t from) : args_(args), next_(from) {}

  bool Done() const { return next_ >= args_.size(); }
  const std::string& Peek() const { return args_[next_]; }
  std::string Take() { return args_[next_++]; }

  // The value of an option that needs one; `word` is the option as given.
  std::string Value(const std::string& word, const std::string& name) {
    const size_t eq = word.find('=');
    if (eq != std::string::npos) return word.substr(eq + 1);
    if (Done()) throw UsageError(name + " needs a value");
    return Take();
  }

 private:
  const std::vector<std::string>& args_;
  size_t next_;
};

std::string OptionName(const std::string& word) { return word.substr(0, word.find('=')); }

bool IsOption(const std::string& word) { return word.size() > 1 && word[0] == '-'; }

Fleets FleetsNamed(const std::string& word) {
  if (word == "quiet") return Fleets::kQuiet;
  if (word == "busy") return Fleets::kBusy;
  throw UsageError("--fleets must be quiet or busy, not '" + word + "'");
}

ShowSection SectionNamed(const std::string& word) {
  if (word == "date") return ShowSection::kDate;
  if (word == "empires") return ShowSection::kEmpires;
  if (word == "systems") return ShowSection::kSystems;
  if (word == "squadrons") return ShowSection::kSquadrons;
  if (word == "messages") return ShowSection::kMessages;
  throw UsageError("unknown section '" + word +
                   "' (date, empires, systems, squadrons or messages)");
}

// The commands an option belongs to, one bit per action.
using Commands = uint32_t;

constexpr Commands For(std::initializer_list<ToolAction> actions) {
  Commands bits = 0;
  for (const ToolAction action : actions) bits |= Commands{1} << static_cast<int>(action);
  return bits;
}

// An option takes its value from the word ("--name=value") or the next one ("--name value");
// a flag is the word itself, nothing after it; a maybe-value option is a flag unless it has
// "=value" or the next word is no option (so a CONFIG goes before it).
enum class Takes { kFlag, kValue, kMaybeValue };

struct OptionRule {
  const char* name;
  Takes takes;
  Commands commands;
  // Sets the option's field; `name` is the option for its messages, `value` empty for a flag.
  void (*set)(ToolCommand& command, const std::string& name, const std::string& value);
};

using enum ToolAction;
using Cmd = ToolCommand;
using Text = const std::string&;

// Every option of every command. A new option is one row here; what it must go with is checked
// by its command's Finish below.
constexpr OptionRule kOptions[] = {
    {"--systems", Takes::kValue, For({kNew}),
     [](Cmd& c, Text n, Text v) { c.game.systems = int(WholeNumber(n, v, 1, 32767)); }},
    {"--empires", Takes::kValue, For({kNew}),
     [](Cmd& c, Text n, Text v) { c.game.empires = int(WholeNumber(n, v, 1, 32767)); }},
    {"--players", Takes::kValue, For({kNew}),
     [](Cmd& c, Text n, Text v) { c.game.players = int(WholeNumber(n, v, 0, 32767)); }},
    {"--fleets", Takes::kValue, For({kNew}),
     [](Cmd& c, Text, Text v) { c.game.fleets = FleetsNamed(v); }},
    {"--dos-names", Takes::kFlag, For({kNew}), [](Cmd& c, Text, Text) { c.game.dosNames = true; }},
    {"--scatter", Takes::kFlag, For({kNew}), [](Cmd& c, Text, Text) { c.game.scatter = true; }},
    {"--seed", Takes::kValue, For({kNew}),
     [](Cmd& c, Text n, Text v) {
       c.game.seed = uint32_t(WholeNumber(n, v, 0, UINT32_MAX));
       c.seedGiven = true;
     }},
    {"--seed", Takes::kValue, For({kRehearse}),
     [](Cmd& c, Text n, Text v) { c.rehearseSeed = uint32_t(WholeNumber(n, v, 0, UINT32_MAX)); }},
    {"--months", Takes::kValue, For({kRehearse}),
     [](Cmd& c, Text n, Text v) { c.months = int(WholeNumber(n, v, 1, 120)); }},
    {"--json", Takes::kFlag, For({kShow, kRehearse, kStandings, kHistoryShow}),
     [](Cmd& c, Text, Text) { c.json = true; }},
    {"--wide", Takes::kFlag, For({kShow, kRehearse, kStandings, kHistoryShow}),
     [](Cmd& c, Text, Text) { c.wide = true; }},
    {"--config", Takes::kValue, For({kShow}), [](Cmd& c, Text, Text v) { c.config = v; }},
    {"--html", Takes::kFlag, For({kStandings}), [](Cmd& c, Text, Text) { c.html = true; }},
    {"--all", Takes::kFlag, For({kStandings, kNight}), [](Cmd& c, Text, Text) { c.all = true; }},
    {"--history", Takes::kFlag, For({kStandings}), [](Cmd& c, Text, Text) { c.history = true; }},
    {"--history", Takes::kMaybeValue, For({kNight, kCheck}),
     [](Cmd& c, Text, Text v) {
       c.history = true;
       if (!v.empty()) c.db = v;
     }},
    {"--publish", Takes::kValue, For({kNight, kCheck}),
     [](Cmd& c, Text, Text v) { c.publish = v; }},
    {"--log", Takes::kValue, For({kNight}), [](Cmd& c, Text, Text v) { c.log = v; }},
    {"--seed", Takes::kValue, For({kNight}),
     [](Cmd& c, Text n, Text v) { c.monthSeed = uint32_t(WholeNumber(n, v, 0, UINT32_MAX)); }},
    {"--again", Takes::kFlag, For({kNight}), [](Cmd& c, Text, Text) { c.again = true; }},
    {"--after", Takes::kFlag, For({kNight}), [](Cmd& c, Text, Text) { c.after = true; }},
    {"--db", Takes::kValue, For({kStandings, kHistoryRecord, kHistoryShow}),
     [](Cmd& c, Text, Text v) { c.db = v; }},
    {"--empire", Takes::kValue, For({kHistoryShow}),
     [](Cmd& c, Text n, Text v) { c.empire = long(WholeNumber(n, v, 1, 32767)); }},
};

const OptionRule* OptionFor(ToolAction action, const std::string& word) {
  for (const OptionRule& rule : kOptions) {
    if (!(rule.commands & For({action}))) continue;
    if (rule.takes == Takes::kFlag ? word == rule.name : OptionName(word) == rule.name) {
      return &rule;
    }
  }
  return nullptr;
}

// The command's options set in `command`; the other words returned in their order.
std::vector<std::string> ParseOptions(Words& words, const std::string& what, ToolCommand& command) {
  std::vector<std::string> positional;
  while (!words.Done()) {
    const std::string word = words.Take();
    if (!IsOption(word)) {
      positional.push_back(word);
      continue;
    }
    const OptionRule* rule = OptionFor(command.action, word);
    if (!rule) throw UsageError("unknown option for " + what + ": " + word);
    const std::string name = OptionName(word);
    std::string value;
    if (rule->takes == Takes::kValue) value = words.Value(word, name);
    if (rule->takes == Takes::kMaybeValue) {
      if (word.find('=') != std::string::npos) {
        value = words.Value(word, name);
        if (value.empty()) throw UsageError(name + "= needs a value");
      } else if (!words.Done() && !IsOption(words.Peek())) {
        value = words.Take();
      }
    }
    rule->set(command, name, value);
  }
  return positional;
}

void FinishNew(const std::vector<std::string>& positional, ToolCommand& command) {
  if (positional.size() != 1) throw UsageError("new needs exactly one directory");
  if (command.game.scatter && command.game.fleets == Fleets::kStarter) {
    throw UsageError("--scatter needs --fleets quiet or busy");
  }
  command.dir = positional[0];
  if (command.game.players > command.game.empires) {
    throw UsageError("--players (" + std::to_string(command.game.players) +
                     ") cannot exceed --empires (" + std::to_string(command.game.empires) + ")");
  }
  if (command.game.players > command.game.systems) {
    throw UsageError("--players (" + std::to_string(command.game.players) +
                     ") cannot exceed --systems (" + std::to_string(command.game.systems) +
                     "): every player needs a home system");
  }
}

void FinishShow(const std::vector<std::string>& positional, ToolCommand& command) {
  if (positional.empty()) throw UsageError("show needs a directory");
  if (positional.size() > 2) throw UsageError("show takes a directory and one section");
  command.dir = positional[0];
  if (positional.size() == 2) command.section = SectionNamed(positional[1]);
}

// DIR and an optional CONFIG, as check, rehearse, standings and history record take them.
void DirectoryAndConfig(const std::vector<std::string>& positional, const std::string& what,
                        ToolCommand& command) {
  if (positional.empty() || positional.size() > 2) {
    throw UsageError(what + " needs a directory and, optionally, a configuration file");
  }
  command.dir = positional[0];
  if (positional.size() == 2) command.config = positional[1];
}

void FinishCheck(const std::vector<std::string>& positional, ToolCommand& command) {
  DirectoryAndConfig(positional, "check", command);
}

void FinishRehearse(const std::vector<std::string>& positional, ToolCommand& command) {
  DirectoryAndConfig(positional, "rehearse", command);
}

void FinishStandings(const std::vector<std::string>& positional, ToolCommand& command) {
  if (command.json && command.html) throw UsageError("standings takes --json or --html, not both");
  if (command.history && !command.html) throw UsageError("standings --history goes with --html");
  if (command.db && !command.history) throw UsageError("standings --db goes with --history");
  DirectoryAndConfig(positional, "standings", command);
}

void FinishHistoryRecord(const std::vector<std::string>& positional, ToolCommand& command) {
  DirectoryAndConfig(positional, "history record", command);
}

void FinishNight(const std::vector<std::string>& positional, ToolCommand& command) {
  if (command.all && !command.publish) throw UsageError("night --all goes with --publish");
  if (command.after) {
    if (!command.history && !command.publish) {
      throw UsageError("night --after needs --history or --publish: the steps to do");
    }
    if (command.again || command.monthSeed || command.log) {
      throw UsageError("night --after runs no month: --again, --seed and --log do not go with it");
    }
  }
  if (command.log && command.log->empty())
    throw UsageError("--log needs a file, or - for standard output");
  DirectoryAndConfig(positional, "night", command);
}

void FinishHistoryShow(const std::vector<std::string>& positional, ToolCommand& command) {
  if (positional.size() != 1) throw UsageError("history show needs exactly one directory");
  command.dir = positional[0];
}

// A command: its words on the command line (a second one for history's), its action, and what
// it checks once all its options are read.
struct CommandRule {
  const char* word;
  const char* second;
  ToolAction action;
  void (*finish)(const std::vector<std::string>& positional, ToolCommand& command);
};

constexpr CommandRule kCommands[] = {
    {"new", "", kNew, FinishNew},
    {"show", "", kShow, FinishShow},
    {"check", "", kCheck, FinishCheck},
    {"rehearse", "", kRehearse, FinishRehearse},
    {"standings", "", kStandings, FinishStandings},
    {"history", "record", kHistoryRecord, FinishHistoryRecord},
    {"history", "show", kHistoryShow, FinishHistoryShow},
    {"night", "", kNight, FinishNight},
};

bool IsCommand(const std::string& word) {
  for (const CommandRule& rule : kCommands) {
    if (word == rule.word) return true;
  }
  return false;
}

// The command a line names, its second word taken when it has one.
const CommandRule& CommandNamed(const std::string& first, Words& words) {
  if (first == "history") {
    if (words.Done()) throw UsageError("history needs record or show");
    const std::string second = words.Take();
    for (const CommandRule& rule : kCommands) {
      if (first == rule.word && second == rule.second) return rule;
    }
    throw UsageError("history needs record or show, not '" + second + "'");
  }
  for (const CommandRule& rule : kCommands) {
    if (first == rule.word) return rule;
  }
  throw UsageError("unknown command '" + first + "'");
}

}  // namespace

ToolCommand ParseArguments(const std::vector<std::string>& args) {
  ToolCommand command;
  if (args.empty()) throw UsageError("no command given");
  const std::string& first = args[0];
  // "vdtool COMMAND --help" and "vdtool help COMMAND" are that command's help.
  for (const std::string& arg : args) {
    if (arg != "--help" && arg != "-h") continue;
    if (IsCommand(first)) command.helpTopic = first;
    return command;
  }
  if (first == "help") {
    if (args.size() > 1 && IsCommand(args[1])) command.helpTopic = args[1];
    return command;
  }
  if (StandardOptionNamed(first) == StandardOption::kVersion) {
    command.action = ToolAction::kVersion;
    return command;
  }
  Words words(args, 1);
  const CommandRule& rule = CommandNamed(first, words);
  command.action = rule.action;
  const std::string what = *rule.second ? std::string(rule.word) + " " + rule.second : rule.word;
  rule.finish(ParseOptions(words, what, command), command);
  return command;
}

}  // namespace vd
