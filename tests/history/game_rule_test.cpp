// SPDX-License-Identifier: MIT
// Which game a month belongs to: each row of the rule on its own, then the rule as the
// recorder and the page apply it to a database of several games.
#include <gtest/gtest.h>

#include "history/history.h"
#include "support/game_builder.h"
#include "support/test_support.h"

namespace vd {
namespace {

using test::TempDir;

// Both spellings get the same text, which holds for the plain ASCII names used here: CP437 and
// UTF-8 agree on them.
EmpireMonth Named(long number, const std::string& name) {
  EmpireMonth e;
  e.number = number;
  e.empireCp437 = e.empire = name;
  return e;
}

// A game of 10 systems and 4 slots whose last month is March 3001, its third month.
RecordedGame March() {
  RecordedGame game;
  game.id = 1;
  game.systems = 10;
  game.empireSlots = 4;
  // Months are counted from January as 0, so that keys follow each other across a year's end:
  // March 3001 is 3001 * 12 + 2 = 36014 and April is 36015.
  game.lastKey = 3001 * 12 + 2;
  game.lastMonthsRun = 3;
  game.galaxy = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  // Slot 3 is left free so that a case can bring in an empire the game has not recorded.
  game.empires = {{1, "Red"}, {2, "Blue"}, {4, "Gold"}};
  return game;
}

// The month right after March(), with the same size, galaxy and empires. The untouched pair fits,
// so what a case changes is what decides its result. The date reads month, year, months run.
MonthRecord April() {
  MonthRecord month;
  month.date = {4, 3001, 4};
  month.systems = 10;
  month.empireSlots = 4;
  month.galaxy = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  month.empires = {Named(1, "Red"), Named(2, "Blue"), Named(4, "Gold")};
  return month;
}

TEST(GameRule, EachRowDecidesOnItsOwn) {
  struct Case {
    const char* name;
    // Takes both sides by reference, since some cases have to alter what was recorded and not only
    // the new month.
    std::function<void(RecordedGame&, MonthRecord&)> change;
    GameFit fit;
  };
  const std::vector<Case> cases = {
      {"the next month", [](RecordedGame&, MonthRecord&) {}, GameFit::kFits},
      {"a year later",
       [](RecordedGame&, MonthRecord& m) {
         // The calendar and the count move on together: 13 months after March 3001, and 3 + 13 =
         // 16 months run.
         m.date = {4, 3002, 16};
       },
       GameFit::kFits},
      {"another number of systems", [](RecordedGame&, MonthRecord& m) { m.systems = 11; },
       GameFit::kOtherSize},
      {"another number of empire slots", [](RecordedGame&, MonthRecord& m) { m.empireSlots = 5; },
       GameFit::kOtherSize},
      {"an older month",
       [](RecordedGame&, MonthRecord& m) {
         // Key 36013 lies before the recorded 36014, and a game's calendar does not run backwards.
         m.date = {2, 3001, 2};
       },
       GameFit::kOtherCalendar},
      {"fewer months run", [](RecordedGame&, MonthRecord& m) { m.date.monthsRun = 1; },
       GameFit::kOtherCalendar},
      {"its last month again",
       [](RecordedGame&, MonthRecord& m) {
         // Equal key and equal count: a month may be recorded again, so being no later than the
         // last one does not rule it out.
         m.date = {3, 3001, 3};
       },
       GameFit::kFits},
      {"its last month with another months-run count",
       [](RecordedGame&, MonthRecord& m) {
         // The key is equal, but 9 months run against the recorded 3 cannot be the same month of
         // the same game.
         m.date = {3, 3001, 9};
       },
       GameFit::kOtherCalendar},
      {"its won last month again without the winner",
       [](RecordedGame& g, MonthRecord& m) {
         // Date and count match the recorded month here, so only the missing conqueror can turn it
         // away.
         g.lastConqueror = 2;
         m.date = {3, 3001, 3};
       },
       GameFit::kOtherCalendar},
      {"a month after a victory the winner holds",
       [](RecordedGame& g, MonthRecord& m) { g.lastConqueror = m.conqueror = 2; }, GameFit::kFits},
      // The two games: the same size, the same calendar, another galaxy.
      {"another galaxy of the same size",
       [](RecordedGame&, MonthRecord& m) { m.galaxy = {9, 9, 9, 9, 9, 9, 9, 9, 9, 9}; },
       GameFit::kOtherGalaxy},
      {"six of ten systems changed by the door",
       [](RecordedGame&, MonthRecord& m) {
         // Four of ten prints still match, which is less than half.
         for (size_t i = 0; i < 6; ++i) m.galaxy[i] = 99;
       },
       GameFit::kOtherGalaxy},
      {"five of ten systems changed by the door",
       [](RecordedGame&, MonthRecord& m) {
         // The other side of the limit: five of ten still match, and exactly half is enough.
         for (size_t i = 0; i < 5; ++i) m.galaxy[i] = 99;
       },
       GameFit::kFits},
      {"a game recorded before fingerprints were kept",
       [](RecordedGame& g, MonthRecord& m) {
         // With no recorded prints there is nothing to compare, so ten differing ones do not count
         // against the month.
         g.galaxy.clear();
         m.galaxy = {9, 9, 9, 9, 9, 9, 9, 9, 9, 9};
       },
       GameFit::kFits},
      {"two of three surviving empires renamed",
       [](RecordedGame&, MonthRecord& m) {
         // Slots 1, 2 and 4 are on both sides and only Gold keeps its name: one of three is less
         // than half.
         m.empires = {Named(1, "Crimson"), Named(2, "Azure"), Named(4, "Gold")};
       },
       GameFit::kOtherEmpires},
      {"one of two surviving empires renamed, one eliminated, one new",
       [](RecordedGame&, MonthRecord& m) {
         // Only slots 1 and 4 are on both sides, so only they are compared. Red keeps its name and
         // Gold does not: one of two, which is enough. The freed slot 2 and the new slot 3 have no
         // say.
         m.empires = {Named(1, "Red"), Named(3, "New"), Named(4, "Amber")};
       },
       GameFit::kFits},
      {"no empire lives on", [](RecordedGame&, MonthRecord& m) { m.empires = {Named(3, "New")}; },
       GameFit::kFits},
      {"the size decides before the calendar",
       [](RecordedGame&, MonthRecord& m) {
         // Both rules are broken, 12 systems against 10 and January before March, so the result
         // shows which one is asked first.
         m.systems = 12;
         m.date = {1, 3001, 1};
       },
       GameFit::kOtherSize},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh pair for each case, so that no change leaks into the next one.
    RecordedGame game = March();
    MonthRecord month = April();
    c.change(game, month);
    EXPECT_EQ(FitOfMonth(game, month), c.fit);
  }
}

TEST(GameRule, TheFingerprintIsWhatNoNightChanges) {
  Planet p;
  p.growthRate = 7;
  p.preserved[3] = 'x';
  const uint32_t print = SystemPrint(p);
  Planet night = p;  // what a month may do to a system
  night.owner = 2;
  night.population = 123456;
  night.yieldFactor = 1.5f;
  night.ships[3] = 40;
  night.shortRange = 1;
  EXPECT_EQ(SystemPrint(night), print);
  for (const auto& change : std::vector<std::function<void(Planet&)>>{
           [](Planet& q) { q.growthRate = 8; }, [](Planet& q) { q.preserved[0] = 'y'; },
           [](Planet& q) { q.preserved[23] = 1; }}) {
    // Starts from p each time, so every change has to alter the print by itself.
    Planet other = p;
    change(other);
    EXPECT_NE(SystemPrint(other), print);
  }
}

Config Galaxy(int systems, int empires) {
  Config config;
  // The configuration holds its counts as floats, hence the casts.
  config.numSystems = static_cast<float>(systems);
  config.numEmpires = static_cast<float>(empires);
  return config;
}

// A game of 6 systems, told apart from another by the systems' growth rates.
MonthRecord GameMonth(int seed, int month, const std::vector<std::string>& names) {
  std::vector<Empire> empires;
  // An empire's number follows from its place in the list, starting at 1, so the order of the
  // names matters when two months are compared.
  for (const std::string& name : names) {
    Empire e = test::MakeEmpire("P " + name, name);
    e.systemCount = 1;
    e.score = 10;
    empires.push_back(e);
  }
  std::vector<Planet> planets(6);
  for (size_t i = 0; i < planets.size(); ++i) {
    // Seed 1 gives growth rates 100 to 105 and seed 2 gives 200 to 205, so two seeds share no
    // system's print.
    planets[i].growthRate = static_cast<int32_t>(seed * 100 + static_cast<int>(i));
  }
  // The month also serves as the count of months run, so the two stay in step. The number of slots
  // comes from the list of names: lists of equal length make games of equal size.
  return MonthOfGame(Galaxy(6, static_cast<int>(names.size())),
                     GameDate{static_cast<int16_t>(month), 3001, static_cast<int16_t>(month)},
                     empires, planets);
}

TEST(GameRule, TwoGamesInOneDatabaseStayApart) {
  TempDir dir;
  const std::string path = dir / "h.sqlite";
  HistoryDb db(path, HistoryDb::Mode::kRecord);
  const std::vector<std::string> names = {"Red", "Blue", "Gold"};
  EXPECT_EQ(db.Record(GameMonth(1, 1, names)).game, 1);
  EXPECT_EQ(db.Record(GameMonth(1, 2, names)).game, 1);
  EXPECT_EQ(db.Record(GameMonth(1, 3, names)).game, 1);
  // A second game of the same size and names, a month behind: a game of its own, never
  // "April 3001 of game 1".
  EXPECT_FALSE(db.GameOf(GameMonth(2, 4, names)));
  // Still a new game after the GameOf above, which looks a month up without recording it.
  const RecordOutcome second = db.Record(GameMonth(2, 4, names));
  EXPECT_TRUE(second.newGame);
  EXPECT_EQ(second.game, 2);
  // Each game's next month goes to its own game, whichever was recorded last.
  EXPECT_EQ(db.Record(GameMonth(1, 4, names)).game, 1);
  // Game 1 stands at April by now, so May would suit either calendar; the galaxy is what picks
  // game 2.
  EXPECT_EQ(db.Record(GameMonth(2, 5, names)).game, 2);
  EXPECT_EQ(db.Record(GameMonth(1, 5, names)).game, 1);
  // Game 1 holds months 1 to 5 and game 2 holds months 4 and 5: nothing was filed under the wrong
  // game or replaced.
  EXPECT_EQ(db.Months(1).size(), 5u);
  EXPECT_EQ(db.Months(2).size(), 2u);
  // The same galaxy with other empires is another game too.
  EXPECT_FALSE(db.GameOf(GameMonth(1, 6, {"Ant", "Bee", "Cat"})));
  // Two of three names are kept, so the empires still pass, while three new names in the same
  // slots do not.
  EXPECT_EQ(db.GameOf(GameMonth(1, 6, {"Red", "Blue", "Cat"})), 1);
}

}  // namespace
}  // namespace vd
