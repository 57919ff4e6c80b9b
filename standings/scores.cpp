// SPDX-License-Identifier: MIT
#include "standings/scores.h"

#include "text/extended.h"

namespace vd {

namespace {

// Three stages, each stored as a single, so large scores keep only what a single holds.
int32_t Score(const Empire& empire) {
  const auto population = static_cast<Extended>(empire.population);
  const auto p = static_cast<float>(
      Floor(population / static_cast<Extended>(10.0) + static_cast<Extended>(0.5)));
  // Each weighted count is exact: at most 320 x 32,767.
  const auto& ships = empire.ships;
  Extended sum = static_cast<Extended>(10 * static_cast<int32_t>(ships[1]));
  sum += Extended(p);
  sum += static_cast<Extended>(20 * static_cast<int32_t>(ships[2]));
  sum += static_cast<Extended>(40 * static_cast<int32_t>(ships[3]));
  sum += static_cast<Extended>(80 * static_cast<int32_t>(ships[4]));
  sum += static_cast<Extended>(160 * static_cast<int32_t>(ships[5]));
  sum += static_cast<Extended>(320 * static_cast<int32_t>(ships[6]));
  const auto q = static_cast<float>(sum);
  const auto r = static_cast<float>(Extended(1000 * static_cast<int32_t>(empire.systemCount)));
  const auto total = static_cast<float>(Extended(q) + Extended(r));
  return ToInt32(Extended(total), "CalculateScores");
}

}  // namespace

void CalculateScores(Run& run) {
  Progress(run, 9, "CalculateScores", "Calculating Score's");
  PlaceWalk walkEmpire(run.place, "CalculateScores", "empire");
  for (long e = 1; static_cast<double>(e) <= run.config.numEmpires; ++e) {
    walkEmpire.At(e);
    ReadEmpire(run, e);
    // A free slot keeps its old score and its record is not rewritten.
    if (IsFreeSlot(run.empire.playerName)) continue;
    run.empire.score = Score(run.empire);
    WriteEmpire(run, e);
  }
}

}  // namespace vd
