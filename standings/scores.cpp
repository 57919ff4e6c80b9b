// SPDX-License-Identifier: MIT
#include "standings/scores.h"

#include "text/extended.h"

namespace vd {

namespace {

// floor(population / 10 + 0.5) as the Extended steps give it: the quotient is within 2^-36 of
// population / 10 and the sum is exact, so a true value a tenth or more from a whole number
// floors alike, and a whole one ((population + 5) divisible by 10) comes out exactly.
int64_t PopulationPart(int32_t population) {
  const int64_t n = int64_t{population} + 5;
  const int64_t quotient = n / 10;
  return n % 10 < 0 ? quotient - 1 : quotient;
}

int64_t Whole(float x) { return static_cast<int64_t>(x); }

// Three stages, each stored as a single, so large scores keep only what a single holds. Every
// sum in between is a whole number far below 2^63, which Extended holds exactly: the sums are
// taken as whole numbers and only the stores into singles round.
int32_t Score(const Empire& empire) {
  const auto p = static_cast<float>(Extended(PopulationPart(empire.population)));
  // Each weighted count is exact: at most 320 x 32,767.
  const auto& ships = empire.ships;
  const int64_t sum = 10 * int64_t{ships[1]} + Whole(p) + 20 * int64_t{ships[2]} +
                      40 * int64_t{ships[3]} + 80 * int64_t{ships[4]} + 160 * int64_t{ships[5]} +
                      320 * int64_t{ships[6]};
  const auto q = static_cast<float>(Extended(sum));
  const auto r = static_cast<float>(Extended(1000 * static_cast<int32_t>(empire.systemCount)));
  const auto total = static_cast<float>(Extended(Whole(q) + Whole(r)));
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
