// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

#include "game/run.h"

namespace vd {

// One row of the standings: the texts the bulletins print, and the score as the sort compares it.
struct StandingsRow {
  std::string number;   // number text of the empire number
  std::string name;     // all 25 bytes of the empire name, made safe to print
  std::string planets;  // number text of SystemCount
  std::string score;    // number text of Score
  float key = 0;        // the score text read back as a single
};

// Live empires: neither a free slot nor eliminated.
bool IsLiveEmpire(const Empire& empire);

// The rows of the live empires, in empire order, read into the working empire record.
std::vector<StandingsRow> BuildStandingsTable(Run& run);

// Orders the first `positions` rows exactly as the full exchange sort (highest score first,
// equal scores never exchanged) would leave them; the outer steps past those positions never
// touch them, so they are not taken.
void SortStandings(std::vector<StandingsRow>& rows, size_t positions);

// The text right-aligned in `width` columns with the pad text, or its last `width` bytes.
std::string Fit(const Run& run, const std::string& text, long width);

}  // namespace vd
