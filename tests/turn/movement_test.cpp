// SPDX-License-Identifier: MIT
// Tests of squadron movement and arrival.
#include "turn/movement.h"

#include <gtest/gtest.h>

#include "platform/failure.h"
#include "turn/turn_fixture.h"

namespace vd {
namespace {

using test::Flight;
using test::MakeEmpire;
using test::MakeMessage;
using test::MakePlanet;
using test::TurnFixture;

const std::string kAlpha = "Alpha" + std::string(20, ' ');
const std::string kBravo = "Bravo" + std::string(20, ' ');

TEST(MoveSquadrons, SkipsFreeSlotsAndMovesTheOthers) {
  TurnFixture game;
  game.Start(2, 1);
  game.Put(1, MakeEmpire("Ann", "Alpha"));
  const Squadron free = Flight(0, 9, 1, 3, {0, 4});
  const Squadron negative = Flight(-1, 9, 1, 3, {0, 4});
  game.Put(1, free);
  game.Put(2, negative);
  game.Put(3, Flight(1, 6, 2, 5, {0, 4}));
  const std::string planets = game.File("Planet.vda");

  MoveSquadrons(*game.run);

  // Slots 4 to 30 lie past the end of the file and are free: the file keeps its three records.
  EXPECT_EQ(game.File("Squadron.vda"),
            free.Encode() + negative.Encode() + Flight(1, 1, 2, 5, {0, 4}).Encode());
  EXPECT_EQ(game.File("Planet.vda"), planets);
  EXPECT_EQ(game.console.Log(), "{colour 13}Moving Squadrons\n");
}

// The walk leaves the last slot's record as the working one, whether that slot is free, moving
// or arriving (and so cleared), as if it had read every slot.
TEST(MoveSquadrons, LeavesTheLastSlotAsTheWorkingRecord) {
  const struct {
    Squadron last;
    Squadron after;
  } cases[] = {
      {Flight(-1, 9, 1, 3, {0, 4}), Flight(-1, 9, 1, 3, {0, 4})},
      {Flight(1, 9, 1, 3, {0, 4}), Flight(1, 6, 1, 3, {0, 4})},
      {Flight(1, 2, 1, 3, {0, 4}), Squadron{}},
  };
  for (const auto& c : cases) {
    TurnFixture game;
    game.Start(1, 1);
    game.Put(1, MakeEmpire("Ann", "Alpha"));
    game.Put(1, MakePlanet(1, 10));
    game.Put(1, Flight(1, 9, 1, 3, {0, 5}));
    game.Put(30, c.last);
    MoveSquadrons(*game.run);
    EXPECT_EQ(game.run->squadron.Encode(), c.after.Encode());
  }
}

TEST(MoveSquadrons, ArrivesWhenTheDistanceLeftIsZeroOrLess) {
  const struct {
    int16_t distance, speed;
    bool arrives;
    int16_t distanceAfter;
  } cases[] = {
      {5, 5, true, 0},  {6, 5, false, 1},     {0, 0, true, 0},           {-3, 0, true, 0},
      {4, 0, false, 4}, {4, -2, false, 6},    {-32768, 1, false, 32767}, {1, 32767, true, 0},
      {-1, 2, true, 0}, {32767, -1, true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.distance << " - " << c.speed);
    TurnFixture game;
    game.Start(1, 1);
    game.Put(1, MakeEmpire("Ann", "Alpha"));
    Planet own = MakePlanet(1, 10);
    own.ships = {0, 2, 0, 0, 0, 0, -4};
    game.Put(1, own);
    game.Put(1, Flight(1, c.distance, 1, c.speed, {0, 3, 0, 0, 0, 0, 1}));

    MoveSquadrons(*game.run);

    if (c.arrives) {
      own.ships = {0, 5, 0, 0, 0, 0, 0};
      EXPECT_EQ(game.File("Squadron.vda"), Squadron{}.Encode());
    } else {
      EXPECT_EQ(game.File("Squadron.vda"),
                Flight(1, c.distanceAfter, 1, c.speed, {0, 3, 0, 0, 0, 0, 1}).Encode());
    }
    EXPECT_EQ(game.File("Planet.vda"), own.Encode());
    EXPECT_EQ(game.console.Text(), "Moving Squadrons\n");
  }
}

TEST(ReinforceSystem, AddsEachClassAndKeepsNoNegativeCount) {
  TurnFixture game;
  game.Start(1, 1);
  Planet planet = MakePlanet(1);
  planet.ships = {0, -2, 32000, 0, 5, -32768, 7};
  game.Put(1, planet);
  game.Put(4, Flight(1, 0, 1, 1, {0, 1, 1000, 0, -10, 32767, -7}));
  game.run->arrival = {4, 1, 1};

  ReinforceSystem(*game.run);

  planet.ships = {0, 0, 32767, 0, 0, 0, 0};
  EXPECT_EQ(game.GetPlanet(1).Encode(), planet.Encode());
}

// Slot 1: Alpha takes the empty system 5. Slot 2: Bravo attacks it and is repelled by Alpha's
// two frigates. Slot 3: Alpha's next squadron lands at its new system.
TEST(MoveSquadrons, LaterArrivalsSeeEarlierCaptures) {
  TurnFixture game;
  game.Start(5, 2);
  game.Put(1, MakeEmpire("Ann", "Alpha"));
  game.Put(2, MakeEmpire("Bob", "Bravo"));
  Planet planet = MakePlanet(0, 1000);
  planet.yieldFactor = 1.5f;
  game.Put(5, planet);
  game.Put(1, Flight(1, 1, 5, 1, {0, 2}));
  game.Put(2, Flight(2, 1, 5, 1, {0, 1}));
  game.Put(3, Flight(1, 1, 5, 1, {0, 0, 1}));
  game.random.Script(std::vector<float>(2 + 6, 0));

  MoveSquadrons(*game.run);

  EXPECT_EQ(game.random.Drawn(), 8);
  planet.owner = 1;
  planet.population = 990;
  planet.yieldFactor = 1.4f;
  planet.ships = {0, 2, 1};
  EXPECT_EQ(game.GetPlanet(5).Encode(), planet.Encode());
  EXPECT_EQ(game.File("Squadron.vda"), std::string(3 * Squadron::kLength, '\0'));
  EXPECT_EQ(game.console.Log(),
            "{colour 13}Moving Squadrons\n"
            "{colour 12}    Battle!{colour 4} System # 5 was captured by " +
                kAlpha +
                "\n"
                "{colour 12}    Battle!{colour 5} " +
                kBravo + " was defeated at system # 5\n");
  EXPECT_EQ(game.File("Today.Vda"), "@X0A System # 5 was captured by " + kAlpha +
                                        "@X0B\r\n"
                                        " @X0C" +
                                        kBravo + " was defeated at system # 5\r\n");
  EXPECT_EQ(game.File("Message.Vda"),
            MakeMessage(1, " You captured system # 5").Encode() +
                MakeMessage(2, " You were defeated at system # 5").Encode());
}

TEST(MoveSquadrons, ADestinationPastTheFileLengthensIt) {
  TurnFixture game;
  game.Start(2, 1, 0);
  game.Put(1, MakeEmpire("Ann", "Alpha"));
  game.Put(1, MakePlanet(0));
  game.Put(2, MakePlanet(0));
  game.Put(1, Flight(1, 2, 5, 2, {0, 1}));
  game.random.Script({0});

  MoveSquadrons(*game.run);

  ASSERT_EQ(game.File("Planet.vda").size(), 5u * Planet::kLength);
  Planet captured;
  captured.owner = 1;
  captured.yieldFactor = 1;  // 0 - 0.1 is below the floor of 1
  captured.ships = {0, 1};
  EXPECT_EQ(game.GetPlanet(5).Encode(), captured.Encode());
  EXPECT_EQ(game.GetPlanet(3).Encode(), Planet{}.Encode());
}

TEST(MoveSquadrons, ADestinationOfZeroStopsTheRun) {
  TurnFixture game;
  game.Start(2, 1);
  game.Put(2, Flight(1, 0, 0, 1, {0, 1}));
  try {
    MoveSquadrons(*game.run);
    FAIL() << "no failure";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.Text(), "Bad record number");
    EXPECT_EQ(failure.Place(), "MoveSquadrons, slot 2");
  }
}

}  // namespace
}  // namespace vd
