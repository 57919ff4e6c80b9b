// SPDX-License-Identifier: MIT
// Tests of population growth.
#include "turn/growth.h"

#include <gtest/gtest.h>

#include "turn/turn_fixture.h"

namespace vd {
namespace {

using test::MakeEmpire;
using test::MakePlanet;
using test::TurnFixture;

struct GrowthCase {
  const char* what;
  int16_t owner;  // 1 active, 2 a free slot, 3 beyond NumEmpires
  int32_t population;
  int32_t growthRate;
  int32_t expected;
};

// Expected values worked out step by step with 64-bit significands and the base factor
// 1.0499999523162841796875.
TEST(GrowPopulations, GrowsByTheFactorAsTheGameHoldsIt) {
  const GrowthCase cases[] = {
      {"1000 reaches 1049, not 1050", 1, 1000, 0, 1049},
      {"a million reaches 1,049,999", 1, 1000000, 0, 1049999},
      {"20 never grows", 1, 20, 0, 20},
      {"21 grows to 22", 1, 21, 0, 22},
      {"owned at 50 per mille", 1, 100, 50, 109},
      {"unowned grows at half the rate", 0, 100, 50, 107},
      {"owned at -1000 per mille", 1, 1000, -1000, 49},
      {"odd rate, owned", 1, 123456789, 37, 134197523},
      {"odd rate, unowned", 0, 123456789, 37, 131913573},
      {"zero stays zero", 1, 0, 500, 0},
      {"negative populations floor downwards", 1, -1000, 0, -1050},
      {"a strongly negative rate negates", 1, 1000, -2000, -951},
      {"beyond the field keeps its largest value", 1, 2000000000, 1000, 2147483647},
      {"and below it its smallest", 1, -2000000000, 1000, -2147483647 - 1},
      {"a free slot's system keeps its population", 2, 1000, 0, 1000},
      {"an owner beyond NumEmpires too", 3, 1000, 0, 1000},
      {"and a negative owner", -1, 1000, 0, 1000},
  };
  for (const GrowthCase& c : cases) {
    SCOPED_TRACE(c.what);
    TurnFixture game;
    game.Start(1, 2);
    game.Put(1, MakeEmpire("Eliminated", "Eliminated"));  // counts as active
    game.Put(2, MakeEmpire("EMPTY", ""));
    Planet planet = MakePlanet(c.owner, c.population);
    planet.growthRate = c.growthRate;
    planet.preserved[0] = 'p';
    planet.assets = 9;
    game.Put(1, planet);

    GrowPopulations(*game.run);

    planet.population = c.expected;
    EXPECT_EQ(game.File("Planet.vda"), planet.Encode());
  }
}

TEST(GrowPopulations, WritesEverySystemBack) {
  TurnFixture game;
  game.Start(3, 1, 0);
  game.Put(1, MakePlanet(0, 1000));
  GrowPopulations(*game.run);
  // Systems 2 and 3 lie past the end of the file; writing them back lengthens it.
  EXPECT_EQ(game.File("Planet.vda"),
            MakePlanet(0, 1049).Encode() + std::string(2 * Planet::kLength, '\0'));
  EXPECT_EQ(game.console.Log(), "Calculating System Populations\n");
}

}  // namespace
}  // namespace vd
