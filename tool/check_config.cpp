// SPDX-License-Identifier: MIT
// vdtool check's look at the configuration file, line by line.
#include <algorithm>
#include <string_view>

#include "text/text_source.h"
#include "tool/check.h"
#include "tool/writers/display_text.h"
#include "tool/writers/format.h"

namespace vd {

namespace {

std::string Quoted(const std::string& text) {
  std::string quoted = "\"";
  quoted += DisplayText(text);
  return quoted + "\"";
}

bool HasDigit(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

void CheckNumberLines(const GameDir& game, CheckResult& result) {
  // Read the way vdnight reads: text after a number on its line is the next line's start.
  TextSource source(game.configBytes, {}, LineEnds::kAny);
  for (int line = 1; line <= 4 && !source.AtEnd(); ++line) source.ReadLine();
  for (int line = 5; line <= 8 && !source.AtEnd(); ++line) {
    const std::string item = source.ReadNumberItem();
    // A lone comma still ends the item early.
    const std::string rest = source.LastReadEndedLine()    ? std::string()
                             : source.RestOfLine().empty() ? std::string(1, ',')
                                                           : source.RestOfLine();
    const std::string where = game.configName + " line " + std::to_string(line);
    if (!HasDigit(item)) {
      result.findings.push_back(
          {Finding::Severity::kWarning, where, Quoted(item) + " is no number; vdnight reads 0"});
    }
    if (!rest.empty()) {
      result.findings.push_back({Finding::Severity::kWarning, where,
                                 "text after the number (" + Quoted(rest) + ") is read as line " +
                                     std::to_string(line + 1) + ", which shifts every later line"});
    }
  }
}

}  // namespace

// Stops come from rehearsing the run; here only what reads but is probably not meant.
void CheckConfig(const GameDir& game, CheckResult& result) {
  if (!game.configFound) return;
  CheckNumberLines(game, result);
  if (!game.config) return;
  const Config& config = *game.config;
  result.summary = "vdnight reads: " + RealText(config.numSystems) + " systems, " +
                   RealText(config.numEmpires) + " empires, colour " +
                   (config.colourSwitch != 0 ? "on" : "off") + ", plain bulletin " +
                   Quoted(config.plainName) + ", ANSI bulletin " + Quoted(config.ansiName);
  if (game.systems < 1) {
    result.findings.push_back({Finding::Severity::kWarning, game.configName + " line 6",
                               "no systems: every empire is eliminated"});
  }
}

}  // namespace vd
