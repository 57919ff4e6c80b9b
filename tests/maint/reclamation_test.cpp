// SPDX-License-Identifier: MIT
// Tests of reclaiming idle empires.
#include "maint/reclamation.h"

#include <gtest/gtest.h>

#include "game/game_fixture.h"
#include "text/text_functions.h"

namespace vd {
namespace {

Empire Active(const char* player, int16_t lastPlayed, int16_t systems) {
  Empire e;
  StoreField(e.playerName, player);
  StoreField(e.empireName, "Star League");
  e.lastPlayed = lastPlayed;
  e.systemCount = systems;
  e.resource1 = 500;
  e.resource2 = 70;
  e.rating = 3.5f;
  e.score = 1234;
  e.preserved = 0xAB;
  return e;
}

TEST(Reclamation, FreesOnlyLongIdleEmpiresThatStillOwnSystems) {
  struct Case {
    const char* what;
    Empire before;
    bool freed;
  };
  const Case cases[] = {
      {"difference 14 keeps it", Active("Ann", 6, 1), false},
      {"difference 15 frees it", Active("Ann", 5, 1), true},
      {"no systems", Active("Ann", 0, 0), false},
      {"negative system count", Active("Ann", 0, -1), false},
      {"played in the future", Active("Ann", 30, 2), false},
      {"already free", Active("EMPTY", 0, 3), false},
      {"eliminated but showing systems", Active("Eliminated", 0, 2), true},
      {"EMPTY with a sixth letter is a name", Active("EMPTYx", 0, 2), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::GameFixture game;
    game.fs.AddFile("Empire.vda", c.before.Encode());
    vd::Run& run = game.Start(1, 1);
    run.monthsRun = 20;
    ReclaimInactiveEmpires(run);
    Empire expected = c.before;
    if (c.freed) {
      StoreField(expected.playerName, "EMPTY");
      StoreField(expected.empireName, "");
      expected.resource1 = 60;
      expected.resource2 = 10;
      expected.rating = 1.5f;
    }
    EXPECT_EQ(game.Committed("Empire.vda"), expected.Encode());
    EXPECT_EQ(game.console.Log(), "");
  }
}

TEST(Reclamation, MonthsDifferenceIsSixteenBit) {
  test::GameFixture game;
  game.fs.AddFile("Empire.vda", Active("Ann", 32767, 1).Encode());
  vd::Run& run = game.Start(1, 1);
  run.monthsRun = -32768;  // -32768 - 32767 wraps to 1
  ReclaimInactiveEmpires(run);
  EXPECT_EQ(game.Committed("Empire.vda"), Active("Ann", 32767, 1).Encode());
}

}  // namespace
}  // namespace vd
