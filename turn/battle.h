// SPDX-License-Identifier: MIT
#pragma once

#include "game/run.h"
#include "turn/battles_ahead.h"

namespace vd {

// The battle of run.arrival's squadron at its destination, a system its empire does not own.
// A capture leaves the attacker as the working planet's owner, the captured system in
// Planet.vda and the survivors in the squadron's record; a repelled attack writes no record.
// With the run's own generator the rounds draw from the stream of the arrival's slot, and
// take the ending `ahead` foresaw for the same sides, if any.
void FightBattle(Run& run, BattlesAhead* ahead = nullptr);

}  // namespace vd
