// SPDX-License-Identifier: MIT
#pragma once

#include "game/run.h"

namespace vd {

// One round of a battle: the defender's volley at run.attackerShips, then the attacker's at
// run.defenderShips, each paid from its pool (carried debts included) one hit at a time.
void CombatRounds(Run& run, float& attackerDamage, float& defenderDamage);

}  // namespace vd
