// SPDX-License-Identifier: MIT
// Tests of production.
#include "turn/production.h"

#include <gtest/gtest.h>

#include "turn/turn_fixture.h"

namespace vd {
namespace {

using test::MakeEmpire;
using test::MakePlanet;
using test::TurnFixture;

struct ProductionCase {
  const char* what;
  float stock1, stock2;
  int32_t population;
  float yield1, yield2, yieldFactor;
  float expected1, expected2;
};

// Expected values worked out step by step with 64-bit significands, rounding every operation.
TEST(CalculateProduction, AddsEachStockRoundedOnItsOwn) {
  const ProductionCase cases[] = {
      {"1000 at 100% and factor 1: 1.5 and 0.9 floored", 0, 0, 1000, 100, 100, 1, 1, 0},
      {"factor 4 doubles the output", 0, 0, 1000, 100, 100, 4, 2, 1},
      {"irrational root", 0, 0, 1000, 100, 100, 2, 1, 1},
      {"a contribution of one half rounds up", 10, 10, 500, 100, 100, 1, 11, 10},
      {"0.8 gains one", 0, 0, 800, 100, 0, 1, 1, 0},
      {"single precision keeps 2^24 + 1 at 2^24", 16777216, 16777216, 1000, 100, 100, 1, 16777216,
       16777216},
      {"13 / 100 is rounded, so 448.5 falls just below", 0, 0, 3450000, 13, 13, 1, 448, 179},
      {"and 175.5 below on the second stock", 0, 0, 3375000, 13, 13, 1, 439, 175},
      {"the same through a root of 2", 5, 5, 1725000, 13, 13, 4, 453, 184},
      {"floor, not truncation, below zero", 0, 0, -1000, 100, 100, 1, -1, 0},
      {"a fractional stock is floored even with nothing produced", 2.75f, -2.75f, 0, 100, 100, 1, 3,
       -3},
  };
  for (const ProductionCase& c : cases) {
    SCOPED_TRACE(c.what);
    TurnFixture game;
    game.Start(1, 1);
    Empire empire = MakeEmpire("Ann", "Annex");
    empire.resource1 = c.stock1;
    empire.resource2 = c.stock2;
    empire.score = 77;
    empire.preserved = 0xAB;
    game.Put(1, empire);
    Planet planet = MakePlanet(1, c.population);
    planet.yield1 = c.yield1;
    planet.yield2 = c.yield2;
    planet.yieldFactor = c.yieldFactor;
    planet.preserved[3] = 'x';
    game.Put(1, planet);

    CalculateProduction(*game.run);

    empire.resource1 = c.expected1;
    empire.resource2 = c.expected2;
    EXPECT_EQ(game.File("Empire.vda"), empire.Encode());
    EXPECT_EQ(game.File("Planet.vda"), planet.Encode());
  }
}

TEST(CalculateProduction, EachSystemRoundsItsOwnContribution) {
  TurnFixture game;
  game.Start(3, 2);
  game.Put(1, MakeEmpire("Ann", "Annex"));
  game.Put(2, MakeEmpire("Bob", "Bobland"));
  Planet small = MakePlanet(1, 400);
  small.yield1 = 100;
  game.Put(1, small);
  game.Put(2, small);
  Planet larger = MakePlanet(2, 800);
  larger.yield1 = 100;
  game.Put(3, larger);

  CalculateProduction(*game.run);

  EXPECT_EQ(game.GetEmpire(1).resource1, 0);  // 0.4 twice, each lost
  EXPECT_EQ(game.GetEmpire(2).resource1, 1);
}

TEST(CalculateProduction, SkippedSystemsWriteNothing) {
  TurnFixture game;
  game.Start(7, 3);
  game.Put(1, MakeEmpire("Ann", "Annex"));
  game.Put(2, MakeEmpire("EMPTY", ""));
  game.Put(3, MakeEmpire("Eliminated", "Eliminated"));
  const std::string empires = game.File("Empire.vda");
  auto producing = [](int16_t owner) {
    Planet p = MakePlanet(owner, 100000);
    p.yield1 = 50;
    p.yield2 = 50;
    return p;
  };
  game.Put(1, producing(0));
  game.Put(2, producing(2));   // a free slot's
  game.Put(3, producing(4));   // beyond NumEmpires
  game.Put(4, producing(-1));  // not an empire number
  Planet negativeFactor = producing(1);
  negativeFactor.yieldFactor = -4;
  game.Put(5, negativeFactor);
  game.Put(6, producing(3));  // "Eliminated" still produces
  const std::string planets = game.File("Planet.vda");
  // System 7 lies past the end of Planet.vda: unowned, so the file keeps its length.

  CalculateProduction(*game.run);

  EXPECT_EQ(game.File("Planet.vda"), planets);
  const std::string after = game.File("Empire.vda");
  EXPECT_EQ(after.substr(0, 2 * 104), empires.substr(0, 2 * 104));
  EXPECT_EQ(game.GetEmpire(3).resource1, 50);
  EXPECT_EQ(game.GetEmpire(3).resource2, 20);
}

// Neighbouring systems with the same factor or yields and with different ones, in any order:
// each system's stocks come out as they do in a galaxy of that system alone.
TEST(CalculateProduction, NeighboursSharingFactorsOrYieldsProduceAsAlone) {
  const float factors[] = {2, 2, 3, 2, 0.5f, 0.5f, 2, 7, 7, 7, 1, 2};
  const float yields[] = {50, 50, 13, 50, 13, 100, 50, 50, 13, 13, 50, 100};
  constexpr int kSystems = 12;
  auto planetOf = [&](int i, int16_t owner) {
    Planet p = MakePlanet(owner, 3450000 + 12500 * i);
    p.yield1 = yields[i];
    p.yield2 = yields[(i + 5) % kSystems];
    p.yieldFactor = factors[i];
    return p;
  };
  TurnFixture galaxy;
  galaxy.Start(kSystems, kSystems);
  for (int i = 0; i < kSystems; ++i) {
    galaxy.Put(i + 1, MakeEmpire("Ann", "Annex"));
    galaxy.Put(i + 1, planetOf(i, static_cast<int16_t>(i + 1)));
  }
  CalculateProduction(*galaxy.run);
  for (int i = 0; i < kSystems; ++i) {
    SCOPED_TRACE(i);
    TurnFixture alone;
    alone.Start(1, 1);
    alone.Put(1, MakeEmpire("Ann", "Annex"));
    alone.Put(1, planetOf(i, 1));
    CalculateProduction(*alone.run);
    EXPECT_EQ(galaxy.GetEmpire(i + 1).Encode(), alone.GetEmpire(1).Encode());
  }
}

TEST(CalculateProduction, PrintsItsProgressLine) {
  TurnFixture game;
  game.Start(0, 1);
  CalculateProduction(*game.run);
  EXPECT_EQ(game.console.Log(), "{colour 9}Calculating Production\n");
}

}  // namespace
}  // namespace vd
