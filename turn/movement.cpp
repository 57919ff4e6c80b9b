// SPDX-License-Identifier: MIT
#include "turn/movement.h"

#include <cstdint>

#include "turn/battle.h"

namespace vd {

namespace {

// Destinations, and the empires that hold them, are scattered over the galaxy: for a squadron
// that arrives this month they are fetched towards the cache some slots before they are read,
// the system first and then, once it is near, its owner (the one a capture reads).
void PrefetchArrivals(const Run& run, long slot, double slots) {
  constexpr long kSystemsAhead = 16;
  if (static_cast<double>(slot + kSystemsAhead) <= slots) {
    const Squadron& ahead = run.squadrons.Get(slot + kSystemsAhead);
    if (ArrivesThisMonth(ahead)) run.planets.Prefetch(ahead.destination);
  }
  if (static_cast<double>(slot + kOwnersAhead) <= slots) {
    const Squadron& ahead = run.squadrons.Get(slot + kOwnersAhead);
    if (ArrivesThisMonth(ahead)) PrefetchOwner(run, ahead.destination);
  }
}

}  // namespace

void MoveSquadrons(Run& run) { MoveSquadrons(run, BattlesAhead::WorkersForHost()); }

void MoveSquadrons(Run& run, int workers) {
  Progress(run, 13, "MoveSquadrons", "Moving Squadrons");
  const double slots = run.squadronSlots;
  PlaceWalk walkSlot(run.place, "MoveSquadrons", "slot");
  BattlesAhead ahead(run, workers);
  long last = 0;
  for (long slot = 1; static_cast<double>(slot) <= slots; ++slot) {
    walkSlot.At(slot);
    ahead.Prepare(slot);
    PrefetchArrivals(run, slot, slots);
    last = slot;
    // A free slot is not copied into the working record: nothing reads it there.
    if (run.squadrons.Get(slot).owner <= 0) continue;
    ReadSquadron(run, slot);
    run.squadron.distance = static_cast<int16_t>(run.squadron.distance - run.squadron.speed);
    if (run.squadron.distance <= 0) {
      run.arrival.slot = slot;
      run.arrival.owner = run.squadron.owner;
      run.arrival.system = run.squadron.destination;
      ArriveSquadron(run, &ahead);
    }
    // After an arrival the working record is the cleared one, so the slot stays free.
    WriteSquadron(run, slot);
  }
  // The working record as reading every slot leaves it: the last slot's, whether free, moved
  // or cleared.
  if (last > 0) ReadSquadron(run, last);
}

void ArriveSquadron(Run& run, BattlesAhead* ahead) {
  ReadPlanet(run, run.arrival.system);
  if (run.planet.owner != run.arrival.owner) FightBattle(run, ahead);
  // The owner as the battle left it: the attacker after a capture.
  if (run.planet.owner == run.arrival.owner) ReinforceSystem(run);
  ClearSquadron(run, run.arrival.slot);
}

void ReinforceSystem(Run& run) {
  ReadSquadron(run, run.arrival.slot);
  ReadPlanet(run, run.arrival.system);
  for (int c = 1; c <= 6; ++c) {
    run.planet.ships[c] = LandedCount(run.planet.ships[c], run.squadron.ships[c]);
  }
  WritePlanet(run, run.arrival.system);
}

void ClearSquadron(Run& run, long slot) {
  ReadSquadron(run, slot);
  run.squadron = Squadron{};
  WriteSquadron(run, slot);
}

}  // namespace vd
