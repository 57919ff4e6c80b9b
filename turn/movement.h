// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

#include "game/run.h"
#include "turn/battles_ahead.h"

namespace vd {

// Moves every squadron in flight; arrivals reinforce or fight, and free their slots. The
// whole-number battles are fought ahead on `workers` threads (BattlesAhead; by default as many
// as the host has cores to spare): the month comes out the same for any number.
void MoveSquadrons(Run& run);
void MoveSquadrons(Run& run, int workers);

// A squadron in flight whose distance runs out this month: the walk lands it or fights.
// Both tests are made, without a branch between them: in a real game the slots in flight lie
// scattered, so a branch on the first would be mispredicted half the time.
inline bool ArrivesThisMonth(const Squadron& q) {
  return (q.owner > 0) & (static_cast<int16_t>(q.distance - q.speed) <= 0);
}

// The arrival described by run.arrival: a battle at a system its empire does not own, the
// ships landed when the empire owns it afterwards, the slot freed in every case.
void ArriveSquadron(Run& run, BattlesAhead* ahead = nullptr);

// A class's count at a system once an arriving squadron lands its ships there: the sum, kept
// to what the field holds (32,767 at most; below 1 is 0). The walk and the battles fought
// ahead both land by it.
inline int16_t LandedCount(int32_t garrison, int32_t landing) {
  const int32_t sum = garrison + landing;
  if (sum > INT16_MAX) return INT16_MAX;
  return static_cast<int16_t>(sum < 1 ? 0 : sum);
}

// Adds the ships stored in slot run.arrival.slot to system run.arrival.system.
void ReinforceSystem(Run& run);

// Frees a squadron slot: all ten fields zero.
void ClearSquadron(Run& run, long slot);

}  // namespace vd
