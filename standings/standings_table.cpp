// SPDX-License-Identifier: MIT
// The standings table: the live empires, their order and their rows.
#include "standings/standings_table.h"

#include <utility>

#include "game/safe_text.h"
#include "text/extended.h"
#include "text/number_text.h"
#include "text/text_functions.h"

namespace vd {

bool IsLiveEmpire(const Empire& empire) {
  return !IsFreeSlot(empire.playerName) && !IsEliminatedPlayer(empire.playerName);
}

std::vector<RankedEmpire> RankLiveEmpires(Run& run) {
  std::vector<RankedEmpire> ranked;
  PlaceWalk walkEmpire(run.place, "MakeStandingsBulletins", "empire");
  long last = 0;
  for (long e = 1; static_cast<double>(e) <= run.config.numEmpires; ++e) {
    walkEmpire.At(e);
    last = e;
    const Empire& empire = run.empires.Get(e);
    if (!IsLiveEmpire(empire)) continue;
    // The score's number text read back is the score itself, exactly, and a single is the
    // nearest single to that (a whole 32-bit number is exact on the way).
    ranked.push_back({e, static_cast<float>(Extended(empire.score))});
  }
  if (last > 0) ReadEmpire(run, last);
  return ranked;
}

void SortStandings(std::vector<RankedEmpire>& ranked, size_t positions) {
  const size_t count = ranked.size();
  const size_t steps = positions < count ? positions : count;
  for (size_t a = 0; a < steps; ++a) {
    for (size_t b = a + 1; b < count; ++b) {
      if (ranked[b].key > ranked[a].key) std::swap(ranked[a], ranked[b]);
    }
  }
}

StandingsRow StandingsRowOf(const Run& run, long number) {
  const Empire& empire = run.empires.Get(number);
  return {NumberText(static_cast<int32_t>(number)), SafeName(FieldText(empire.empireName)),
          NumberText(static_cast<int32_t>(empire.systemCount)), NumberText(empire.score)};
}

std::string Fit(const Run& run, const std::string& text, long width) {
  return Right(run.pad + text, width);
}

}  // namespace vd
