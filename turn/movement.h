#pragma once

#include "game/run.h"

namespace vd {

// Moves every squadron in flight; arrivals reinforce or fight, and free their slots.
void MoveSquadrons(Run& run);

// The arrival described by run.arrival: a battle at a system its empire does not own, the
// ships landed when the empire owns it afterwards, the slot freed in every case.
void ArriveSquadron(Run& run);

// Adds the ships stored in slot run.arrival.slot to system run.arrival.system.
void ReinforceSystem(Run& run);

// Frees a squadron slot: all ten fields zero.
void ClearSquadron(Run& run, long slot);

}  // namespace vd
