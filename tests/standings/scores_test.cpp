// SPDX-License-Identifier: MIT
// Tests of the scores.
#include "standings/scores.h"

#include <gtest/gtest.h>

#include "support/game_builder.h"

namespace vd::test {
namespace {

TEST(CalculateScores, BuildsTheScoreInThreeSingleStages) {
  struct Case {
    int32_t population;
    std::array<int16_t, 7> ships;
    int16_t systems;
    int32_t score;
  };
  const std::vector<Case> cases = {
      {12345, {0, 1, 2, 3, 4, 5, 6}, 3, 7445},
      {0, {0, 0, 0, 0, 0, 0, 200}, 40, 104000},
      {167772170, {}, 0, 16777216},  // 16,777,217 is no single; the even neighbour is taken
      {200000010, {}, 0, 20000000},
      {15, {}, 0, 2},  // the population term rounds halves up
      {14, {}, 0, 1},
      {25, {}, 0, 3},
      {-15, {}, 0, -1},
      {-16, {}, 0, -2},
      {0, {0, 32767, 32767, 32767, 32767, 32767, 32767}, 32767, 53410208},
      {0, {0, -32768, -32768, -32768, -32768, -32768, -32768}, -32768, -53411840},
      {2147483647, {}, 32767, 247515360},
      {-2147483647 - 1, {}, 0, -214748368},
      {1, {0, 1, 0, 0, 0, 0, 0}, 1, 1010},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.population);
    GameRun galaxy(1, 0);
    Empire e = MakeEmpire("Ann", "Alpha");
    e.population = c.population;
    e.ships = c.ships;
    e.systemCount = c.systems;
    e.score = 123456;
    galaxy.Put(1, e);
    CalculateScores(galaxy.Start());
    Empire expected = e;
    expected.score = c.score;
    EXPECT_EQ(galaxy.EmpireAfter(1).Encode(), expected.Encode());
  }
}

TEST(CalculateScores, SkipsFreeSlotsAndScoresEveryOtherRecord) {
  struct Case {
    const char* player;
    int32_t score;
  };
  const std::vector<Case> cases = {
      {"EMPTY", 555},      // a free slot keeps its old score
      {"Eliminated", 10},  // scored like any other: its ships in flight
      {"EMPTYx", 10},      // a name, not the marker
      {"empty", 10},
  };
  GameRun galaxy(static_cast<float>(cases.size() + 1), 0);
  for (size_t i = 0; i < cases.size(); ++i) {
    Empire e = MakeEmpire(cases[i].player, "");
    e.ships[1] = 1;
    e.score = 555;
    galaxy.Put(static_cast<long>(i + 1), e);
  }
  vd::Run& run = galaxy.Start();
  CalculateScores(run);
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].player);
    EXPECT_EQ(galaxy.EmpireAfter(static_cast<long>(i + 1)).score, cases[i].score);
  }
  // The last empire had no record: an all-zero record is an active empire and is written.
  EXPECT_EQ(galaxy.File(kEmpireFile).size(), (cases.size() + 1) * Empire::kLength);
  EXPECT_EQ(galaxy.console.Text(), "Calculating Score's\n");
}

}  // namespace
}  // namespace vd::test
