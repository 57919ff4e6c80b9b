#include "turn/combat.h"

#include "text/extended.h"

namespace vd {

namespace {

using Side = std::array<float, 7>;

// The class hit by ship index R: the first class whose share of the running total holds R.
int ClassHit(const Side& target, Extended r) {
  Extended below = 0;
  for (int c = 1; c <= 6; ++c) {
    const Extended upTo = below + static_cast<Extended>(target[c]);
    if (c == 1 ? static_cast<Extended>(target[1]) >= r : (below < r && r <= upTo)) return c;
    below = upTo;
  }
  // Only negative counts (written by something else) leave no class holding R; the first class
  // that still has a ship takes the hit so the volley keeps destroying ships.
  for (int c = 1; c <= 6; ++c) {
    if (target[c] >= 1) return c;
  }
  return 1;
}

void Volley(Run& run, Side& target, float& pool) {
  do {
    Extended total = 0;
    for (int c = 1; c <= 6; ++c) total = total + static_cast<Extended>(target[c]);
    const Extended r = static_cast<Extended>(run.random.Next());
    const float index = static_cast<float>(Floor((total - 1) * r + 1));
    const int c = ClassHit(target, static_cast<Extended>(index));

    float left = static_cast<float>(Floor(static_cast<Extended>(target[c]) - 1));
    if (left < 1) left = 0;
    target[c] = left;
    pool = static_cast<float>(
        Floor(static_cast<Extended>(pool) - static_cast<Extended>(run.hullStrength[c])));

    bool wipedOut = true;
    for (int i = 1; i <= 6; ++i) {
      if (target[i] >= 1) wipedOut = false;
    }
    if (wipedOut) pool = 0;
  } while (pool >= 1);
}

}  // namespace

void CombatRounds(Run& run, float& attackerDamage, float& defenderDamage) {
  Volley(run, run.attackerShips, defenderDamage);
  Volley(run, run.defenderShips, attackerDamage);
}

}  // namespace vd
