// SPDX-License-Identifier: MIT
// The standings table: the live empires' rows and their order.
#include "standings/standings_table.h"

#include <utility>

#include "game/safe_text.h"
#include "text/number_text.h"
#include "text/parse_number.h"
#include "text/text_functions.h"

namespace vd {

bool IsLiveEmpire(const Empire& empire) {
  return !IsFreeSlot(empire.playerName) && !IsEliminatedPlayer(empire.playerName);
}

std::vector<StandingsRow> BuildStandingsTable(Run& run) {
  std::vector<StandingsRow> rows;
  PlaceWalk walkEmpire(run.place, "MakeStandingsBulletins", "empire");
  for (long e = 1; static_cast<double>(e) <= run.config.numEmpires; ++e) {
    walkEmpire.At(e);
    ReadEmpire(run, e);
    if (!IsLiveEmpire(run.empire)) continue;
    StandingsRow row;
    row.number = NumberText(static_cast<int32_t>(e));
    row.name = SafeName(FieldText(run.empire.empireName));
    row.planets = NumberText(static_cast<int32_t>(run.empire.systemCount));
    row.score = NumberText(run.empire.score);
    // The sort compares the score column read back as a number, rounded to a single.
    row.key = static_cast<float>(ParseNumber(row.score));
    rows.push_back(std::move(row));
  }
  return rows;
}

void SortStandings(std::vector<StandingsRow>& rows, size_t positions) {
  const size_t count = rows.size();
  const size_t steps = positions < count ? positions : count;
  for (size_t a = 0; a < steps; ++a) {
    for (size_t b = a + 1; b < count; ++b) {
      if (rows[b].key > rows[a].key) std::swap(rows[a], rows[b]);
    }
  }
}

std::string Fit(const Run& run, const std::string& text, long width) {
  return Right(run.pad + text, width);
}

}  // namespace vd
