// SPDX-License-Identifier: MIT
#include "turn/production.h"

#include <cstdint>

#include "text/extended.h"
#include "text/last_of.h"

namespace vd {

namespace {

// floor(stock + population x (yield / 100) x sqrt(factor) / divisor + 0.5), strictly left to
// right; every step rounds to Extended, only the store rounds to single. `share` is
// yield / 100, `root` sqrt(factor).
float Produce(float stock, int32_t population, const Extended& share, const Extended& root,
              const Extended& divisor) {
  static const Extended kHalf(0.5);
  Extended x = static_cast<Extended>(population) * share;
  x = x * root;
  x = x / divisor;
  x = static_cast<Extended>(stock) + x;
  x = x + kHalf;
  return static_cast<float>(Floor(x));
}

Extended Share(float yield) {
  static const Extended kHundred(100.0f);
  return static_cast<Extended>(yield) / kHundred;
}

Extended Root(float factor) { return Sqrt(static_cast<Extended>(factor)); }

}  // namespace

void CalculateProduction(Run& run) {
  Progress(run, 9, "CalculateProduction", "Calculating Production");
  const Extended kFirst(1000.0);
  const Extended kSecond(2500.0);
  LastOf<Extended, Root> roots;
  LastOf<Extended, Share> firstShares;
  LastOf<Extended, Share> secondShares;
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
    const Extended& root = roots.Of(run.planet.yieldFactor);
    run.empire.resource1 = Produce(run.empire.resource1, run.planet.population,
                                   firstShares.Of(run.planet.yield1), root, kFirst);
    run.empire.resource2 = Produce(run.empire.resource2, run.planet.population,
                                   secondShares.Of(run.planet.yield2), root, kSecond);
    WriteEmpire(run, owner);
    WritePlanet(run, s);
  }
}

}  // namespace vd
