// SPDX-License-Identifier: MIT
// Tests of the battles fought ahead on worker threads.
#include "turn/battles_ahead.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "turn/movement.h"
#include "turn/turn_fixture.h"

namespace vd {
namespace {

using test::Flight;
using test::MakeEmpire;
using test::MakePlanet;
using test::TurnFixture;

constexpr int kSystems = 40;

// A crowded month: 600 empires, so 18,000 slots and three windows of BattlesAhead, most of them
// bound for one of 40 systems (and two past the end of Planet.vda), so that arrivals at a
// system follow each other within a window and across the windows' edge: captures, repelled
// attacks, landings that fill a class to 32,767, and systems with a count below zero that only
// the step-by-step battle takes.
void CrowdedMonth(TurnFixture& game, RunRandom& source, uint32_t seed) {
  constexpr int kEmpires = 600;
  game.Start(kSystems, kEmpires, 1, &source);
  std::mt19937 rng(seed);
  auto count = [&rng](int most) {
    return static_cast<int16_t>(rng() % static_cast<uint32_t>(most + 1));
  };
  for (int e = 1; e <= kEmpires; ++e) {
    const std::string number = std::to_string(e);
    game.Put(e, MakeEmpire(std::string("P").append(number), std::string("E").append(number)));
  }
  for (int s = 1; s <= kSystems; ++s) {
    Planet planet = MakePlanet(static_cast<int16_t>(rng() % 8), 1000);
    for (int c = 1; c <= 6; ++c) planet.ships[c] = count(12);
    if (s % 9 == 0) planet.ships[3] = -2;
    game.Put(s, planet);
  }
  for (long slot = 1; slot <= kEmpires * 30; ++slot) {
    const auto owner = static_cast<int16_t>(rng() % 10 == 0 ? 0 : 1 + rng() % 7);
    const auto destination = static_cast<int16_t>(1 + rng() % (kSystems + 2));
    const auto distance = static_cast<int16_t>(rng() % 10 == 0 ? 20 : 3);
    std::array<int16_t, 7> ships{};
    for (int c = 1; c <= 6; ++c) ships[c] = count(8);
    if (rng() % 400 == 0) ships[1] = 32767;
    game.Put(slot, Flight(owner, distance, destination, 4, ships));
  }
}

// The walk of MoveSquadrons, each battle fought where it arrives unless `ahead` foresaw it.
void Walk(Run& run, BattlesAhead* ahead) {
  Progress(run, 13, "MoveSquadrons", "Moving Squadrons");
  for (long slot = 1; static_cast<double>(slot) <= run.squadronSlots; ++slot) {
    if (ahead != nullptr) ahead->Prepare(slot);
    ReadSquadron(run, slot);
    if (run.squadron.owner <= 0) continue;
    run.squadron.distance = static_cast<int16_t>(run.squadron.distance - run.squadron.speed);
    if (run.squadron.distance <= 0) {
      run.arrival = {slot, run.squadron.owner, run.squadron.destination};
      ArriveSquadron(run, ahead);
    }
    WriteSquadron(run, slot);
  }
}

struct Month {
  std::string console;
  std::vector<std::string> files;
};

Month Ended(TurnFixture& game) {
  Month month{game.console.Log(), {}};
  for (const char* name :
       {"Empire.vda", "Planet.vda", "Squadron.vda", "Message.Vda", "Today.Vda"}) {
    month.files.push_back(game.File(name));
  }
  return month;
}

void ExpectSameMonth(const Month& got, const Month& expected) {
  EXPECT_TRUE(got.console == expected.console);
  ASSERT_EQ(got.files.size(), expected.files.size());
  for (size_t i = 0; i < got.files.size(); ++i) EXPECT_TRUE(got.files[i] == expected.files[i]) << i;
}

// Fought ahead on any number of workers, or where each squadron arrives, a month comes out
// byte for byte the same: every battle has its own stream.
TEST(BattlesAhead, MonthComesOutAsWhenEveryBattleIsFoughtWhereItArrives) {
  for (const uint32_t seed : {1u}) {
    SCOPED_TRACE(seed);
    TurnFixture inPlace;
    RunRandom inPlaceDraws(seed);
    CrowdedMonth(inPlace, inPlaceDraws, seed);
    Walk(*inPlace.run, nullptr);
    const Month expected = Ended(inPlace);
    ASSERT_GT(expected.files[4].size(), 100000u);  // thousands of battles in the news

    for (const int workers : {0, 3}) {
      SCOPED_TRACE(workers);
      TurnFixture game;
      RunRandom draws(seed);
      CrowdedMonth(game, draws, seed);
      BattlesAhead ahead(*game.run, workers);
      Walk(*game.run, &ahead);
      ExpectSameMonth(Ended(game), expected);
      EXPECT_GT(ahead.Taken(), 5000);  // most battles were foreseen
    }

    TurnFixture moved;
    RunRandom movedDraws(seed);
    CrowdedMonth(moved, movedDraws, seed);
    MoveSquadrons(*moved.run, 8);
    ExpectSameMonth(Ended(moved), expected);
  }
}

// A system changed after the workers set out: its battles are fought where they arrive, on the
// same streams, and the month is the one the changed system gives.
TEST(BattlesAhead, SidesTheWorkersDidNotForeseeAreFoughtWhereTheyArrive) {
  auto change = [](TurnFixture& game) {
    // Emptied: the next attacker takes it at once, with every ship it brought.
    Planet planet = game.GetPlanet(5);
    planet.ships = {};
    game.Put(5, planet);
  };
  TurnFixture changed;
  RunRandom changedDraws(3);
  CrowdedMonth(changed, changedDraws, 3);
  change(changed);
  BattlesAhead fresh(*changed.run, 2);
  Walk(*changed.run, &fresh);
  const Month expected = Ended(changed);

  TurnFixture game;
  RunRandom draws(3);
  CrowdedMonth(game, draws, 3);
  BattlesAhead ahead(*game.run, 2);
  ahead.Prepare(1);
  change(game);
  Walk(*game.run, &ahead);
  ExpectSameMonth(Ended(game), expected);
  EXPECT_LT(ahead.Taken(), fresh.Taken());
}

// Without the run's own generator (a test's scripted draws) nothing is fought ahead.
TEST(BattlesAhead, FightsNothingWithAnotherRandomSource) {
  TurnFixture game;
  vd::Run& run = game.Start(2, 2);
  game.Put(1, MakePlanet(2, 100));
  game.Put(1, Flight(1, 1, 1, 1, {0, 3}));
  BattlesAhead ahead(run, 2);
  EXPECT_EQ(ahead.Tables(), nullptr);
  ahead.Prepare(1);
  EXPECT_EQ(ahead.Find(1, {0, 3}, {}), nullptr);
}

}  // namespace
}  // namespace vd
