// SPDX-License-Identifier: MIT
#include "turn/production.h"

#include "text/extended.h"

namespace vd {

namespace {

// floor(stock + population x (yield / 100) x sqrt(factor) / divisor + 0.5), strictly left to
// right; every step rounds to Extended, only the store rounds to single.
float Produce(float stock, int32_t population, float yield, Extended root, double divisor) {
  Extended x = static_cast<Extended>(yield) / static_cast<Extended>(100.0f);
  x = static_cast<Extended>(population) * x;
  x = x * root;
  x = x / static_cast<Extended>(divisor);
  x = static_cast<Extended>(stock) + x;
  x = x + static_cast<Extended>(0.5);
  return static_cast<float>(Floor(x));
}

}  // namespace

void CalculateProduction(Run& run) {
  Progress(run, 9, "CalculateProduction", "Calculating Production");
  PlaceWalk walkSystem(run.place, "CalculateProduction", "system");
  for (long s = 1; static_cast<double>(s) <= run.config.numSystems; ++s) {
    walkSystem.At(s);
    PrefetchOwner(run, s + kOwnersAhead);
    ReadPlanet(run, s);
    const int16_t owner = run.planet.owner;
    if (!IsEmpireNumber(run, owner)) continue;
    // A factor below zero (or not a number) has no square root; such a system yields nothing
    // rather than turning its owner's stocks into NaN.
    if (!(run.planet.yieldFactor >= 0)) continue;
    ReadEmpire(run, owner);
    if (IsFreeSlot(run.empire.playerName)) continue;
    const Extended root = Sqrt(static_cast<Extended>(run.planet.yieldFactor));
    run.empire.resource1 =
        Produce(run.empire.resource1, run.planet.population, run.planet.yield1, root, 1000.0);
    run.empire.resource2 =
        Produce(run.empire.resource2, run.planet.population, run.planet.yield2, root, 2500.0);
    WriteEmpire(run, owner);
    WritePlanet(run, s);
  }
}

}  // namespace vd
