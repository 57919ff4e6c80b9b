// SPDX-License-Identifier: MIT
#include "turn/growth.h"

#include "text/extended.h"

namespace vd {

namespace {

// 1.05 as the single nearest to it, widened to double: 1.0499999523162841796875.
constexpr double kBaseFactor = static_cast<double>(1.05f);

// floor(population x (rate / divisor + base factor)); a result beyond the field keeps the
// nearest value it can hold.
int32_t Grow(int32_t population, int32_t rate, const Extended& divisor) {
  static const Extended kBase(kBaseFactor);
  Extended factor = static_cast<Extended>(rate) / divisor;
  factor = factor + kBase;
  const Extended grown = static_cast<Extended>(population) * factor;
  return SaturateInt32(Floor(grown));
}

}  // namespace

void GrowPopulations(Run& run) {
  Progress(run, 10, "GrowPopulations", "Calculating System Populations");
  const Extended kOwned(1000.0);
  const Extended kFree(2000.0);
  PlaceWalk walkSystem(run.place, "GrowPopulations", "system");
  for (long s = 1; static_cast<double>(s) <= run.config.numSystems; ++s) {
    walkSystem.At(s);
    PrefetchOwner(run, s + kOwnersAhead);
    ReadPlanet(run, s);
    const int16_t owner = run.planet.owner;
    if (IsEmpireNumber(run, owner)) {
      ReadEmpire(run, owner);
      if (!IsFreeSlot(run.empire.playerName)) {
        run.planet.population = Grow(run.planet.population, run.planet.growthRate, kOwned);
      }
    }
    if (owner == 0) {
      run.planet.population = Grow(run.planet.population, run.planet.growthRate, kFree);
    }
    WritePlanet(run, s);
  }
}

}  // namespace vd
