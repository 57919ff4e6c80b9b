#pragma once

#include "game/run.h"

namespace vd {

// The battle of run.arrival's squadron at its destination, a system its empire does not own.
// A capture leaves the attacker as the working planet's owner, the captured system in
// Planet.vda and the survivors in the squadron's record; a repelled attack writes no record.
void FightBattle(Run& run);

}  // namespace vd
