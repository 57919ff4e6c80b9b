// SPDX-License-Identifier: MIT
// A month of a game as its records show it, in the terms the history keeps.
#include <algorithm>

#include "game/safe_text.h"
#include "history/history.h"
#include "standings/standings_table.h"
#include "text/code_page_437.h"
#include "text/text_functions.h"

namespace vd {

namespace {

// A name as the bulletins show it, without the blanks (or zero bytes) that fill the field.
std::string ShownBytes(const std::string& field) {
  std::string shown = SafeName(field);
  size_t n = shown.size();
  while (n > 0 && (shown[n - 1] == ' ' || shown[n - 1] == '\0')) --n;
  shown.resize(n);
  return shown;
}

// The same as UTF-8 text; a zero byte inside (a name never written in full) as a blank.
std::string Utf8Name(const std::string& cp437) {
  std::string text = Cp437ToUtf8(cp437);
  for (char& c : text) {
    if (c == '\0') c = ' ';
  }
  return text;
}

EmpireMonth EmpireOf(long number, const Empire& e) {
  EmpireMonth row;
  row.number = number;
  row.empireCp437 = ShownBytes(FieldText(e.empireName));
  row.empire = Utf8Name(row.empireCp437);
  row.playerCp437 = ShownBytes(FieldText(e.playerName));
  row.player = Utf8Name(row.playerCp437);
  row.systems = e.systemCount;
  row.score = e.score;
  row.population = e.population;
  for (size_t c = 1; c <= 6; ++c) row.ships[c] = e.ships[c];
  row.shortRange = e.shortRangeCount;
  row.midRange = e.midRangeCount;
  row.longRange = e.longRangeCount;
  row.assets = e.assetTotal;
  return row;
}

}  // namespace

int64_t MonthKey(const GameDate& date) {
  return static_cast<int64_t>(date.year) * 12 + date.month - 1;
}

MonthRecord MonthOfGame(const Config& config, const GameDate& date,
                        const std::vector<Empire>& empires, const std::vector<Planet>& planets) {
  MonthRecord month;
  month.date = date;
  month.systems = static_cast<long>(config.numSystems);
  month.empireSlots = static_cast<long>(config.numEmpires);
  // Systems past the end of a short file read as zeros, as the night reads them.
  const uint32_t missing = SystemPrint(Planet{});
  for (size_t i = 0; i < static_cast<size_t>(std::max(month.systems, 0L)); ++i) {
    month.galaxy.push_back(i < planets.size() ? SystemPrint(planets[i]) : missing);
  }
  float best = 0;
  for (size_t i = 0; i < empires.size(); ++i) {
    const long number = static_cast<long>(i + 1);
    const Empire& e = empires[i];
    // The night's own test: the last empire whose systems are all the galaxy's.
    if (static_cast<double>(e.systemCount) == static_cast<double>(config.numSystems)) {
      month.conqueror = number;
    }
    if (IsEliminatedPlayer(e.playerName)) month.eliminated.push_back(number);
    if (!IsLiveEmpire(e)) continue;
    // First place as the bulletin's exchange sort leaves it: the first of the highest scores,
    // compared as singles.
    const auto key = static_cast<float>(static_cast<double>(e.score));
    if (month.leader == 0 || key > best) {
      month.leader = number;
      best = key;
    }
    month.empires.push_back(EmpireOf(number, e));
  }
  if (month.conqueror > 0) {
    month.winner = EmpireOf(month.conqueror, empires[static_cast<size_t>(month.conqueror - 1)]);
  }
  return month;
}

}  // namespace vd
