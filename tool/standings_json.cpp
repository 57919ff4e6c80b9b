// SPDX-License-Identifier: MIT
// The standings as JSON.
#include "text/text_functions.h"
#include "tool/standings.h"
#include "tool/writers/describe.h"
#include "tool/writers/json.h"
#include "tool/writers/name_text.h"

namespace vd {

std::string GameDateJson(const GameDate& date) {
  return JsonObject()
      .Int("month", date.month)
      .Plain("monthName", MonthName(date.month))
      .Int("year", date.year)
      .Int("monthsRun", date.monthsRun)
      .Str();
}

std::string StandingsRowsJson(const Standings& standings, int indent) {
  std::vector<std::string> rows;
  for (const StandingsEntry& row : standings.rows) {
    rows.push_back(JsonObject()
                       .Int("rank", row.rank)
                       .Int("number", row.number)
                       .Raw("empire", JsonName(FieldText(row.empire.empireName)))
                       .Raw("player", JsonName(FieldText(row.empire.playerName)))
                       .Int("systems", row.empire.systemCount)
                       .Int("score", row.empire.score)
                       .Str());
  }
  return JsonLines(rows, indent);
}

std::string StandingsJson(const Standings& standings) {
  return "{\n  \"game\": \"Vorandia\",\n  \"date\": " + GameDateJson(standings.date) +
         ",\n  \"liveEmpires\": " + std::to_string(standings.live) +
         ",\n  \"standings\": " + StandingsRowsJson(standings, 2) + "\n}\n";
}

}  // namespace vd
