// SPDX-License-Identifier: MIT
// Tests of battles, captures and repulses.
#include "turn/battle.h"

#include <gtest/gtest.h>

#include <optional>

#include "turn/turn_fixture.h"

namespace vd {
namespace {

using test::Flight;
using test::MakeEmpire;
using test::MakeMessage;
using test::MakePlanet;

const std::string kAlpha = "Alpha" + std::string(20, ' ');  // the attacker's 25-byte name

// Empire 1 (Alpha) attacks from squadron slot 2; empire 2 (Bravo) may defend.
class Battle : public ::testing::Test {
 protected:
  vd::Run& Start(int16_t colour = 1) {
    vd::Run& run = game.Start(10, 3, colour);
    game.Put(1, MakeEmpire("Ann", "Alpha"));
    Empire bravo = MakeEmpire("Bob", "Bravo");
    bravo.shortRangeCount = 5;
    bravo.midRangeCount = 6;
    bravo.longRangeCount = 7;
    bravo.preserved = 0x5A;
    game.Put(2, bravo);
    return run;
  }

  void Attack(int16_t system, const Planet& planet, std::array<int16_t, 7> ships) {
    game.Put(system, planet);
    game.Put(2, Flight(1, 0, system, 3, ships));
    game.run->arrival = {2, 1, system};
    FightBattle(*game.run);
  }

  test::TurnFixture game;
};

TEST_F(Battle, AnEmptyUnownedSystemFallsWithoutARound) {
  Start();
  game.random.Script({0.9f, 0.1f, 0.5f});  // the attackers' damage, one draw per ship
  Planet planet = MakePlanet(0, 100);
  planet.yieldFactor = 2;
  planet.shortRange = 1;
  planet.midRange = -1;
  planet.longRange = 7;
  planet.preserved[5] = 'k';
  const std::string empires = game.File("Empire.vda");

  Attack(7, planet, {0, 2, 1});

  EXPECT_EQ(game.random.Drawn(), 3);
  EXPECT_EQ(game.console.Log(),
            "{colour 12}    Battle!{colour 4} System # 7 was captured by " + kAlpha + "\n");
  EXPECT_EQ(game.File("Today.Vda"), "@X0A System # 7 was captured by " + kAlpha + "@X0B\r\n");
  EXPECT_EQ(game.File("Message.Vda"), MakeMessage(1, " You captured system # 7").Encode());
  EXPECT_EQ(game.File("Empire.vda"), empires);
  Planet captured = planet;
  captured.owner = 1;
  captured.population = 99;
  captured.yieldFactor = 1.9f;
  captured.shortRange = captured.midRange = captured.longRange = 0;
  EXPECT_EQ(game.GetPlanet(7).Encode(), captured.Encode());
  EXPECT_EQ(game.run->planet.owner, 1);
  EXPECT_EQ(game.GetSquadron(2).Encode(), Flight(1, 0, 7, 3, {0, 2, 1}).Encode());
}

TEST_F(Battle, CaptureLowersPopulationAndYieldFactor) {
  const struct {
    int32_t population;
    float yieldFactor;
    int32_t population2;
    float yieldFactor2;
  } cases[] = {{100, 2.0f, 99, 1.9f},
               {1000, 1.15f, 990, 1.05f},
               {51, 1.05f, 50, 1},
               {50, 0.5f, 50, 1},
               {-100, 3, -99, 2.9f},
               {0, 1, 0, 1},
               {2147483647, 1, 2126221453, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.population);
    game = test::TurnFixture();
    Start();
    game.random.Script({0});
    Planet planet = MakePlanet(0, c.population);
    planet.yieldFactor = c.yieldFactor;
    Attack(3, planet, {0, 1});
    EXPECT_EQ(game.GetPlanet(3).population, c.population2);
    EXPECT_EQ(game.GetPlanet(3).yieldFactor, c.yieldFactor2);
  }
}

TEST_F(Battle, ARepelledAttackWritesNoRecord) {
  Start();
  game.random.Script(std::vector<float>(12, 0));
  Planet planet = MakePlanet(2, 500);
  planet.ships = {0, 3, 0, 0, 0, 1};
  planet.shortRange = 1;
  game.Put(4, planet);
  game.Put(2, Flight(1, 0, 4, 3, {0, 2}));
  const std::string planets = game.File("Planet.vda");
  const std::string squadrons = game.File("Squadron.vda");
  const std::string empires = game.File("Empire.vda");
  game.run->arrival = {2, 1, 4};

  FightBattle(*game.run);

  // One round: both frigates lost, one defending frigate lost; the deciding pass gathers again.
  EXPECT_EQ(game.random.Drawn(), 12);
  EXPECT_EQ(game.File("Planet.vda"), planets);
  EXPECT_EQ(game.File("Squadron.vda"), squadrons);
  EXPECT_EQ(game.File("Empire.vda"), empires);
  EXPECT_EQ(game.run->planet.owner, 2);
  EXPECT_EQ(game.console.Log(),
            "{colour 12}    Battle!{colour 5} " + kAlpha + " was defeated at system # 4\n");
  EXPECT_EQ(game.File("Today.Vda"), " @X0C" + kAlpha + " was defeated at system # 4\r\n");
  EXPECT_EQ(game.File("Message.Vda"), MakeMessage(1, " You were defeated at system # 4").Encode());
}

TEST_F(Battle, BothSidesEmptyTheDefenderWins) {
  Start();
  Attack(9, MakePlanet(0, 10), {});
  EXPECT_EQ(game.random.Drawn(), 0);
  EXPECT_EQ(game.GetPlanet(9).owner, 0);
  EXPECT_EQ(game.File("Message.Vda"), MakeMessage(1, " You were defeated at system # 9").Encode());
}

TEST_F(Battle, CaptureFromAnEmpireTakesItsInstallations) {
  const struct {
    const char* what;
    int16_t shortRange, midRange, longRange;
    int16_t midCountBefore;
    int16_t shortCount, midCount, longCount;
  } cases[] = {
      {"all three", 1, 2, -1, 6, 4, 5, 6},
      {"mid range alone; the count wraps", 0, 1, 0, -32768, 5, 32767, 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    game = test::TurnFixture();
    Start(0);
    if (c.midCountBefore != 6) {
      Empire bravo = game.GetEmpire(2);
      bravo.midRangeCount = c.midCountBefore;
      game.Put(2, bravo);
    }
    const Empire bravoBefore = game.GetEmpire(2);
    game.random.Script(std::vector<float>(10, 0));
    Planet planet = MakePlanet(2, 1000);
    planet.yieldFactor = 1.15f;
    planet.ships = {0, 1};
    planet.shortRange = c.shortRange;
    planet.midRange = c.midRange;
    planet.longRange = c.longRange;

    Attack(3, planet, {0, 0, 4});

    // Defender's volley takes one destroyer, the attacker's the frigate; three survive.
    EXPECT_EQ(game.random.Drawn(), 10);
    Planet captured = planet;
    captured.owner = 1;
    captured.population = 990;
    captured.yieldFactor = 1.05f;
    captured.ships = {};
    captured.shortRange = captured.midRange = captured.longRange = 0;
    EXPECT_EQ(game.GetPlanet(3).Encode(), captured.Encode());
    EXPECT_EQ(game.GetSquadron(2).Encode(), Flight(1, 0, 3, 3, {0, 0, 3}).Encode());
    Empire bravo = bravoBefore;
    bravo.shortRangeCount = c.shortCount;
    bravo.midRangeCount = c.midCount;
    bravo.longRangeCount = c.longCount;
    EXPECT_EQ(game.GetEmpire(2).Encode(), bravo.Encode());
    EXPECT_EQ(game.File("Message.Vda"),
              MakeMessage(1, " You captured system # 3").Encode() +
                  MakeMessage(2, " System # 3 was taken by " + kAlpha).Encode());
    EXPECT_EQ(game.console.Log(), "    Battle! System # 3 was captured by " + kAlpha + "\n");
  }
}

TEST_F(Battle, NamesCannotBreakLinesOrSendControlCodes) {
  Start();
  Empire alpha = MakeEmpire("Ann", std::string("A\rB\nC\x1b[2JD\0E\x1a\x03\x07|@\x7f", 18));
  game.Put(1, alpha);
  const std::string empires = game.File("Empire.vda");
  game.random.Script(std::vector<float>(6, 0));
  Planet planet = MakePlanet(2, 10);
  planet.ships = {0, 1};
  Attack(12, planet, {0, 0, 0, 2});

  const std::string safe = std::string("A B C [2JD\0E   |@\x7f", 18) + std::string(7, ' ');
  EXPECT_EQ(game.File("Today.Vda"), "@X0A System # 12 was captured by " + safe + "@X0B\r\n");
  EXPECT_EQ(game.console.Text(), "    Battle! System # 12 was captured by " + safe + "\n");
  EXPECT_EQ(game.File("Message.Vda"),
            MakeMessage(1, " You captured system # 12").Encode() +
                MakeMessage(2, " System # 12 was taken by " + safe).Encode());
  EXPECT_EQ(game.File("Empire.vda").substr(0, 104), empires.substr(0, 104));
}

// The run's own generator, counting its draws.

// Fleets of the largest counts a record holds, drawn from the run's generator: the survivors,
// the winner and the number of draws are those a build with the x87's own arithmetic gave.
// Their pools reach millions and their ship indexes 196,602.
TEST(LargestBattles, EndAsOnTheX87) {
  using Ships = std::array<int16_t, 7>;
  using Counts = std::array<float, 7>;
  const struct {
    uint32_t seed;
    Ships attacker, defender;
    long drawn;
    int16_t owner;
    Counts attackerAfter, defenderAfter;
  } cases[] = {
      {11,
       {0, 32767, 32767, 32767, 32767, 32767, 32767},
       {0, 32767, 32767, 32767, 32767, 32767, 32767},
       1569100,
       2,
       {0, 0, 0, 0, 0, 0, 0},
       {0, 16235, 16177, 16081, 16188, 16283, 16233}},
      {12, {0, 0, 0, 0, 0, 0, 32767}, {0, 32767}, 131068, 1, {0, 0, 0, 0, 0, 0, 32381}, {}},
      {13, {0, 32767}, {0, 0, 0, 0, 0, 0, 32767}, 131068, 2, {}, {0, 0, 0, 0, 0, 0, 32510}},
      {14,
       {0, 1000, 2000, 3000, 4000, 5000, 6000},
       {0, 6000, 5000, 4000, 3000, 2000, 1000},
       111281,
       1,
       {0, 840, 1654, 2511, 3352, 4191, 5037},
       {}},
      {15,
       {0, 0, 0, 0, 0, 0, 32767},
       {0, 0, 0, 0, 0, 0, 32767},
       269902,
       2,
       {},
       {0, 0, 0, 0, 0, 0, 16531}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.seed);
    test::RunFixture game;
    vd::Run& run = game.Start(10, 3);
    game.random.ThenSeeded(c.seed);
    run.empires.Write(1, MakeEmpire("Ann", "Alpha").Encode());
    Planet planet = MakePlanet(2, 10);
    planet.ships = c.defender;
    run.planets.Write(7, planet.Encode());
    run.squadrons.Write(2, Flight(1, 0, 7, 3, c.attacker).Encode());
    run.arrival = {2, 1, 7};

    FightBattle(run);

    EXPECT_EQ(game.random.Drawn(), c.drawn);
    EXPECT_EQ(Planet::Decode(run.planets.Read(7)).owner, c.owner);
    EXPECT_EQ(run.attackerShips, c.attackerAfter);
    EXPECT_EQ(run.defenderShips, c.defenderAfter);
  }
}

}  // namespace
}  // namespace vd
