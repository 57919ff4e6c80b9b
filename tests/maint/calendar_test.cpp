// SPDX-License-Identifier: MIT
// Tests of the calendar phase.
#include "maint/calendar.h"

#include <gtest/gtest.h>

#include "game/game_fixture.h"

namespace vd {
namespace {

TEST(Calendar, AdvancesOneMonthWithSixteenBitAdditions) {
  struct Case {
    const char* what;
    GameDate before;
    GameDate after;
  };
  const Case cases[] = {
      {"ordinary month", {3, 305, 7}, {4, 305, 8}},
      {"December wraps to January of the next year", {12, 305, 8}, {1, 306, 9}},
      {"zero record", {0, 0, 0}, {1, 0, 1}},
      {"month 14 only counts on", {14, 2, 2}, {15, 2, 3}},
      {"16-bit wrap", {12, 32767, 32767}, {1, -32768, -32768}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::GameFixture game;
    game.fs.AddFile("Date.Vda", c.before.Encode());
    vd::Run& run = game.Start(1, 1);
    ChangeDate(run);
    EXPECT_EQ(run.currentMonth, c.after.month);
    EXPECT_EQ(run.currentYear, c.after.year);
    EXPECT_EQ(run.monthsRun, c.after.monthsRun);
    EXPECT_EQ(game.Committed("Date.Vda"), c.after.Encode());
    EXPECT_EQ(game.console.Log(), "{colour 11}Changing date\n");
  }
}

TEST(Calendar, MissingDateFileStartsTheCalendar) {
  test::GameFixture game;
  vd::Run& run = game.Start(1, 1, 0);
  ChangeDate(run);
  EXPECT_EQ(game.Committed("Date.Vda"), (GameDate{1, 0, 1}.Encode()));
  EXPECT_EQ(game.console.Log(), "Changing date\n");
}

}  // namespace
}  // namespace vd
