// SPDX-License-Identifier: MIT
// Tests of combat rounds.
#include "turn/combat.h"

#include <gtest/gtest.h>

#include "turn/turn_fixture.h"

namespace vd {
namespace {

using Ships = std::array<float, 7>;

struct RoundCase {
  const char* what;
  Ships attacker, defender;
  float attackerPool, defenderPool;
  std::vector<float> draws;  // the defender's volley's, then the attacker's
  Ships attackerAfter, defenderAfter;
  float attackerPoolAfter, defenderPoolAfter;
};

TEST(CombatRounds, VolleysSpendThePoolsOneHitAtATime) {
  const RoundCase cases[] = {
      {"12 against 10 frigates ends at -3; a carried debt still destroys one",
       {0, 10},
       {0, 20},
       -7,
       12,
       {0, 0, 0, 0},
       {0, 7},
       {0, 19},
       -12,
       -3},
      {"a pool of zero destroys one ship and pays the full hull",
       {0, 0, 2},
       {0, 3},
       0,
       0,
       {0, 0},
       {0, 0, 1},
       {0, 2},
       -5,
       -11},
      {"a wiped-out side zeroes the rest of the pool",
       {0, 3, 2},
       {0, 0, 0, 0, 0, 1},
       1,
       1000,
       {0, 0, 0, 0, 0, 0},
       {0, 0, 0},
       {0},
       0,
       0},
      {"an attacker wiped out first still fires with its whole pool",
       {0, 1},
       {0, 10},
       30,
       100,
       {0, 0, 0, 0, 0, 0, 0},
       {0},
       {0, 4},
       0,
       0},
      {"a single ship left is always the one hit",
       {0, 0, 0, 0, 0, 1},
       {0, 0, 0, 0, 0, 0, 1},
       0,
       0,
       {0.99999994f, 0.5f},
       {0},
       {0},
       0,
       0},
      {"5 frigates shield a battleship even at the highest draw",
       {0, 5, 0, 0, 0, 1},
       {0, 0, 0, 1},
       0,
       0,
       {0.99999994f, 0},
       {0, 4, 0, 0, 0, 1},
       {0},
       0,
       -5},
      {"negative counts: the first class with a ship takes the hit and the volley ends",
       {0, -5, 2},
       {0, 1},
       0,
       1000,
       {0, 0.5f, 0.99999994f},
       {0, -5, 0},
       {0},
       0,
       0},
  };
  for (const RoundCase& c : cases) {
    SCOPED_TRACE(c.what);
    test::TurnFixture game;
    vd::Run& run = game.Start(1, 1);
    game.random.Script(c.draws);
    run.attackerShips = c.attacker;
    run.defenderShips = c.defender;
    float attackerPool = c.attackerPool;
    float defenderPool = c.defenderPool;

    CombatRounds(run, attackerPool, defenderPool);

    EXPECT_EQ(run.attackerShips, c.attackerAfter);
    EXPECT_EQ(run.defenderShips, c.defenderAfter);
    EXPECT_EQ(attackerPool, c.attackerPoolAfter);
    EXPECT_EQ(defenderPool, c.defenderPoolAfter);
    EXPECT_EQ(game.random.Drawn(), static_cast<long>(c.draws.size()));
  }
}

TEST(CombatRounds, TheDrawPicksTheClassHoldingTheShipIndex) {
  // 3 destroyers and 2 heavy cruisers: R = floor(4r + 1) runs from 1 to 4.
  const struct {
    float r;
    int classHit;
  } cases[] = {{0, 2}, {0.25f, 2}, {0.5f, 2}, {0.74999994f, 2}, {0.75f, 4}, {0.99999994f, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.r);
    test::TurnFixture game;
    vd::Run& run = game.Start(1, 1);
    game.random.Script({c.r, 0});
    run.attackerShips = {0, 0, 3, 0, 2, 0, 0};
    run.defenderShips = {0, 1};
    float attackerPool = 0;
    float defenderPool = 0;

    CombatRounds(run, attackerPool, defenderPool);

    Ships expected = {0, 0, 3, 0, 2, 0, 0};
    expected[c.classHit] -= 1;
    EXPECT_EQ(run.attackerShips, expected);
    EXPECT_EQ(defenderPool, -run.hullStrength[c.classHit]);
  }
}

}  // namespace
}  // namespace vd
