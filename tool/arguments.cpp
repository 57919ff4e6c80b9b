// SPDX-License-Identifier: MIT
#include "tool/arguments.h"

#include <cstdint>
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

void ParseNew(Words& words, ToolCommand& command) {
  std::vector<std::string> positional;
  while (!words.Done()) {
    const std::string word = words.Take();
    const std::string name = OptionName(word);
    if (!IsOption(word)) {
      positional.push_back(word);
    } else if (name == "--systems") {
      command.game.systems = int(WholeNumber(name, words.Value(word, name), 1, 32767));
    } else if (name == "--empires") {
      command.game.empires = int(WholeNumber(name, words.Value(word, name), 1, 32767));
    } else if (name == "--players") {
      command.game.players = int(WholeNumber(name, words.Value(word, name), 0, 32767));
    } else if (name == "--fleets") {
      command.game.fleets = FleetsNamed(words.Value(word, name));
    } else if (word == "--dos-names") {
      command.game.dosNames = true;
    } else if (word == "--scatter") {
      command.game.scatter = true;
    } else if (name == "--seed") {
      command.game.seed = uint32_t(WholeNumber(name, words.Value(word, name), 0, UINT32_MAX));
      command.seedGiven = true;
    } else {
      throw UsageError("unknown option for new: " + word);
    }
  }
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

ShowSection SectionNamed(const std::string& word) {
  if (word == "date") return ShowSection::kDate;
  if (word == "empires") return ShowSection::kEmpires;
  if (word == "systems") return ShowSection::kSystems;
  if (word == "squadrons") return ShowSection::kSquadrons;
  if (word == "messages") return ShowSection::kMessages;
  throw UsageError("unknown section '" + word +
                   "' (date, empires, systems, squadrons or messages)");
}

void ParseShow(Words& words, ToolCommand& command) {
  std::vector<std::string> positional;
  while (!words.Done()) {
    const std::string word = words.Take();
    const std::string name = OptionName(word);
    if (!IsOption(word)) {
      positional.push_back(word);
    } else if (word == "--json") {
      command.json = true;
    } else if (word == "--wide") {
      command.wide = true;
    } else if (name == "--config") {
      command.config = words.Value(word, name);
    } else {
      throw UsageError("unknown option for show: " + word);
    }
  }
  if (positional.empty()) throw UsageError("show needs a directory");
  if (positional.size() > 2) throw UsageError("show takes a directory and one section");
  command.dir = positional[0];
  if (positional.size() == 2) command.section = SectionNamed(positional[1]);
}

// DIR and an optional CONFIG, as check, rehearse and standings take them.
void DirectoryAndConfig(const std::vector<std::string>& positional, const std::string& what,
                        ToolCommand& command) {
  if (positional.empty() || positional.size() > 2) {
    throw UsageError(what + " needs a directory and, optionally, a configuration file");
  }
  command.dir = positional[0];
  if (positional.size() == 2) command.config = positional[1];
}

void ParseCheck(Words& words, ToolCommand& command) {
  std::vector<std::string> positional;
  while (!words.Done()) {
    const std::string word = words.Take();
    if (IsOption(word)) throw UsageError("unknown option for check: " + word);
    positional.push_back(word);
  }
  DirectoryAndConfig(positional, "check", command);
}

void ParseRehearse(Words& words, ToolCommand& command) {
  std::vector<std::string> positional;
  while (!words.Done()) {
    const std::string word = words.Take();
    const std::string name = OptionName(word);
    if (!IsOption(word)) {
      positional.push_back(word);
    } else if (word == "--json") {
      command.json = true;
    } else if (word == "--wide") {
      command.wide = true;
    } else if (name == "--months") {
      command.months = int(WholeNumber(name, words.Value(word, name), 1, 120));
    } else if (name == "--seed") {
      command.rehearseSeed = uint32_t(WholeNumber(name, words.Value(word, name), 0, UINT32_MAX));
    } else {
      throw UsageError("unknown option for rehearse: " + word);
    }
  }
  DirectoryAndConfig(positional, "rehearse", command);
}

void ParseStandings(Words& words, ToolCommand& command) {
  std::vector<std::string> positional;
  while (!words.Done()) {
    const std::string word = words.Take();
    if (!IsOption(word)) {
      positional.push_back(word);
    } else if (word == "--json") {
      command.json = true;
    } else if (word == "--html") {
      command.html = true;
    } else if (word == "--all") {
      command.all = true;
    } else if (word == "--wide") {
      command.wide = true;
    } else if (word == "--history") {
      command.history = true;
    } else if (OptionName(word) == "--db") {
      command.db = words.Value(word, "--db");
    } else {
      throw UsageError("unknown option for standings: " + word);
    }
  }
  if (command.json && command.html) throw UsageError("standings takes --json or --html, not both");
  if (command.history && !command.html) throw UsageError("standings --history goes with --html");
  if (command.db && !command.history) throw UsageError("standings --db goes with --history");
  DirectoryAndConfig(positional, "standings", command);
}

// history record DIR [CONFIG] [--db FILE] | history show DIR [--db FILE] [--json] [--empire N]
void ParseHistory(Words& words, ToolCommand& command) {
  if (words.Done()) throw UsageError("history needs record or show");
  const std::string what = words.Take();
  if (what == "record") {
    command.action = ToolAction::kHistoryRecord;
  } else if (what == "show") {
    command.action = ToolAction::kHistoryShow;
  } else {
    throw UsageError("history needs record or show, not '" + what + "'");
  }
  const bool show = command.action == ToolAction::kHistoryShow;
  std::vector<std::string> positional;
  while (!words.Done()) {
    const std::string word = words.Take();
    const std::string name = OptionName(word);
    if (!IsOption(word)) {
      positional.push_back(word);
    } else if (name == "--db") {
      command.db = words.Value(word, name);
    } else if (show && word == "--json") {
      command.json = true;
    } else if (show && word == "--wide") {
      command.wide = true;
    } else if (show && name == "--empire") {
      command.empire = long(WholeNumber(name, words.Value(word, name), 1, 32767));
    } else {
      throw UsageError("unknown option for history " + what + ": " + word);
    }
  }
  if (show) {
    if (positional.size() != 1) throw UsageError("history show needs exactly one directory");
    command.dir = positional[0];
  } else {
    DirectoryAndConfig(positional, "history record", command);
  }
}

bool IsCommand(const std::string& word) {
  for (const char* name : {"new", "show", "check", "rehearse", "standings", "history"}) {
    if (word == name) return true;
  }
  return false;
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
  if (first == "new") {
    command.action = ToolAction::kNew;
    ParseNew(words, command);
  } else if (first == "show") {
    command.action = ToolAction::kShow;
    ParseShow(words, command);
  } else if (first == "check") {
    command.action = ToolAction::kCheck;
    ParseCheck(words, command);
  } else if (first == "rehearse") {
    command.action = ToolAction::kRehearse;
    ParseRehearse(words, command);
  } else if (first == "standings") {
    command.action = ToolAction::kStandings;
    ParseStandings(words, command);
  } else if (first == "history") {
    ParseHistory(words, command);
  } else {
    throw UsageError("unknown command '" + first + "'");
  }
  return command;
}

}  // namespace vd
