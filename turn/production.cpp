// SPDX-License-Identifier: MIT
#include "turn/production.h"

#include <bit>
#include <cstdint>

#include "text/extended.h"

namespace vd {

namespace {

// floor(stock + population x (yield / 100) x sqrt(factor) / divisor + 0.5), strictly left to
// right; every step rounds to Extended, only the store rounds to single.
float Produce(float stock, int32_t population, float yield, const Extended& root,
              const Extended& divisor) {
  static const Extended kHundred(100.0f);
  static const Extended kHalf(0.5);
  Extended x = static_cast<Extended>(yield) / kHundred;
  x = static_cast<Extended>(population) * x;
  x = x * root;
  x = x / divisor;
  x = static_cast<Extended>(stock) + x;
  x = x + kHalf;
  return static_cast<float>(Floor(x));
}

// The root of a system's yield factor; systems often share one, so the last is kept.
class FactorRoots {
 public:
  const Extended& Of(float factor) {
    const auto bits = std::bit_cast<uint32_t>(factor);
    if (!known_ || bits != bits_) {
      root_ = Sqrt(static_cast<Extended>(factor));
      bits_ = bits;
      known_ = true;
    }
    return root_;
  }

 private:
  bool known_ = false;
  uint32_t bits_ = 0;
  Extended root_;
};

}  // namespace

void CalculateProduction(Run& run) {
  Progress(run, 9, "CalculateProduction", "Calculating Production");
  const Extended kFirst(1000.0);
  const Extended kSecond(2500.0);
  FactorRoots roots;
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
    run.empire.resource1 =
        Produce(run.empire.resource1, run.planet.population, run.planet.yield1, root, kFirst);
    run.empire.resource2 =
        Produce(run.empire.resource2, run.planet.population, run.planet.yield2, root, kSecond);
    WriteEmpire(run, owner);
    WritePlanet(run, s);
  }
}

}  // namespace vd
