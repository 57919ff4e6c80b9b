// SPDX-License-Identifier: MIT
// CombatRounds: one round of volleys, step by step.
#include "turn/combat.h"

#include "turn/combat_steps.h"

namespace vd {

namespace {

void Volley(Run& run, combat::Side& target, float& pool) {
  do {
    const int c = combat::ClassHit(target, run.random.Next());
    target[c] = combat::LoseShip(target[c]);
    pool = combat::PayHull(pool, run.hullStrength[c]);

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
