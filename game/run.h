// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "game/config.h"
#include "game/place.h"
#include "game/records.h"
#include "game/store.h"
#include "platform/console.h"
#include "platform/random.h"

namespace vd {

// The squadron arrival in progress.
struct Arrival {
  long slot = 0;       // record number in Squadron.vda
  int16_t owner = 0;   // the arriving empire, the attacker in a battle
  int16_t system = 0;  // the destination system
};

// Everything one vdnight run shares between its phases: the configuration values, the fixed
// tables, the battle arrays, the calendar values, Conqueror, one working record per record type,
// the game store, the console and the random source.
struct Run {
  Run(const Config& config, GameStore& store, Console& console, RunRandom& random);

  Config config;
  float squadronSlots = 0;  // NumEmpires x 30
  float messageSlots = 0;   // NumEmpires x 10

  // Fixed tables, indexed from 1.
  std::array<std::string, 7> shipClassName;
  std::array<std::string, 4> rangeName;
  std::array<float, 7> attackStrength{};
  std::array<float, 7> defenceStrength{};
  std::array<float, 7> hullStrength{};
  std::array<std::string, 13> monthName;
  std::string pad;  // ten blanks, for right-aligning numbers

  // The two sides of the battle in progress, indexed by ship class from 1.
  std::array<float, 7> attackerShips{};
  std::array<float, 7> defenderShips{};
  Arrival arrival;

  // The calendar after this run's advance.
  float currentMonth = 0;
  int16_t currentYear = 0;
  int16_t monthsRun = 0;

  int16_t conqueror = 0;

  // The working records.
  Empire empire;
  Planet planet;
  Squadron squadron;
  GameDate date;
  Message message;

  // Message.Vda: every slot below this one holds a message (To non-zero).
  long lowestFreeMessage = 1;

  // Where the run is, for the failure line ("MoveSquadrons, slot 17"); At() sets it.
  Place place;

  GameStore& store;
  Console& console;
  // The draws of the battles fought step by step.
  Random& random;
  // The seed of the battles' streams: each battle the whole-number rounds can take draws from
  // SeededRandom(battleSeed, its slot). None with a test's scripted draws: every battle is
  // fought step by step from `random`.
  std::optional<uint32_t> battleSeed;
  // `random` itself when seeded (null with scripted draws): a battle with a count below zero
  // takes its draws from it in whole numbers, as many and in the order the step by step battle
  // would take them.
  SeededRandom* ownDraws = nullptr;
  RecordTable<Empire>& empires;
  RecordTable<Planet>& planets;
  RecordTable<Squadron>& squadrons;
  // Message.Vda, opened (and so created) on first use.
  RecordTable<Message>* messages = nullptr;
};

// Reading record n replaces the working record of its type; writing writes it as it stands.
inline void ReadEmpire(Run& run, long n) { run.empire = run.empires.Get(n); }
inline void WriteEmpire(Run& run, long n) { run.empires.Put(n, run.empire); }
inline void ReadPlanet(Run& run, long n) { run.planet = run.planets.Get(n); }
inline void WritePlanet(Run& run, long n) { run.planets.Put(n, run.planet); }
inline void ReadSquadron(Run& run, long n) { run.squadron = run.squadrons.Get(n); }
inline void WriteSquadron(Run& run, long n) { run.squadrons.Put(n, run.squadron); }
RecordFile& MessageFile(Run& run);
void ReadMessage(Run& run, long n);
void WriteMessage(Run& run, long n);

// Starts fetching the Empire record of system n's owner towards the cache, for a walk that
// will read it soon: owners are scattered over Empire.vda. Any n. A walk over the systems asks
// kOwnersAhead systems ahead of the one it reads.
inline constexpr long kOwnersAhead = 8;
inline void PrefetchOwner(const Run& run, long n) {
  if (n >= 1) run.empires.Prefetch(run.planets.Get(n).owner);
}

// Sets the console colour, only when the colour switch is on.
void SetColour(Run& run, int colour);
// A phase's progress line in its colour; also names the phase as the run's place.
void Progress(Run& run, int colour, std::string_view phase, std::string_view line);
// Sets the run's place: "Phase" or "Phase, what n". Called for every record a phase walks; the
// text is spelled out only when a failure asks for it.
void At(Run& run, std::string_view phase, std::string_view what = {}, long n = 0);

// An empire number in 1..NumEmpires.
bool IsEmpireNumber(const Run& run, long owner);

}  // namespace vd
