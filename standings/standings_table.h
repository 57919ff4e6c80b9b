// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

#include "game/run.h"

namespace vd {

// A live empire as the standings order it.
struct RankedEmpire {
  long number = 0;  // the empire number
  float key = 0;    // the score text read back as a single, as the sort compares it
};

// One row of the standings: the texts the bulletins print.
struct StandingsRow {
  std::string number;   // number text of the empire number
  std::string name;     // all 25 bytes of the empire name, made safe to print
  std::string planets;  // number text of SystemCount
  std::string score;    // number text of Score
};

// Live empires: neither a free slot nor eliminated.
bool IsLiveEmpire(const Empire& empire);

// The live empires, in empire order; the working empire record is left as the walk reading
// every record into it leaves it.
std::vector<RankedEmpire> RankLiveEmpires(Run& run);

// Orders the first `positions` entries exactly as the full exchange sort (highest score first,
// equal scores never exchanged) would leave them; the outer steps past those positions never
// touch them, so they are not taken.
void SortStandings(std::vector<RankedEmpire>& ranked, size_t positions);

// The row of empire `number` as its record stands.
StandingsRow StandingsRowOf(const Run& run, long number);

// The text right-aligned in `width` columns with the pad text, or its last `width` bytes.
std::string Fit(const Run& run, const std::string& text, long width);

}  // namespace vd
