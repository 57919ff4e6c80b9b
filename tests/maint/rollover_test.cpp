// SPDX-License-Identifier: MIT
// Tests of the news roll-over.
#include "maint/rollover.h"

#include <gtest/gtest.h>

#include <optional>

#include "game/game_fixture.h"

namespace vd {
namespace {

const std::string kTilde = std::string(60, '~') + "\r\n";

struct Rolled {
  std::string today;
  std::string yesterday;
};

// A missing file is std::nullopt.
Rolled RollOver(const std::optional<std::string>& today,
                const std::optional<std::string>& yesterday, float month, int16_t year) {
  test::GameFixture game;
  if (today) game.fs.AddFile("Today.Vda", *today);
  if (yesterday) game.fs.AddFile("Yesterdy.Vda", *yesterday);
  vd::Run& run = game.Start(1, 1);
  run.currentMonth = month;
  run.currentYear = year;
  UpdateHappenings(run);
  game.store->Commit();
  return {game.fs.Files().at("Today.Vda"), game.fs.Files().at("Yesterdy.Vda")};
}

TEST(Happenings, HeaderHoldsTheMonthAndThePrintedYear) {
  EXPECT_EQ(RollOver("", "", 1, 305).today, "January 305 \r\n" + kTilde);
  EXPECT_EQ(RollOver("", "", 1, 5).today, "January 5 \r\n" + kTilde);
  EXPECT_EQ(RollOver("", "", 12, -3).today, "December-3 \r\n" + kTilde);
  EXPECT_EQ(RollOver("", "", 15, 2).today, " 2 \r\n" + kTilde);  // a month without a name
}

TEST(Happenings, YesterdayGetsTodayAsReadLineYieldsIt) {
  struct Case {
    const char* what;
    std::string today;
    std::string yesterday;
  };
  const Case cases[] = {
      {"empty file", "", ""},
      {"two header lines", "March 3 \r\n~~\r\n", "March 3 \r\n~~\r\n"},
      {"last line gets its line end", "a\r\nb", "a\r\nb\r\n"},
      {"NUL bytes dropped", std::string("a\0b\r\n", 5), "ab\r\n"},
      {"nothing after Ctrl-Z",
       "a\r\nb\x1a"
       "c\r\n",
       "a\r\nb\r\n"},
      {"stray LF stays inside its line", "a\nb\r\n", "a\nb\r\n"},
      {"a lone CR ends a line", "a\rb\r\n", "a\r\nb\r\n"},
      {"CR CR LF: a line and an empty one", "a\r\r\n", "a\r\n\r\n"},
      {"a file of LF lines, written on a Unix host", "a\nb\n", "a\r\nb\r\n"},
      {"empty lines", "\r\n\r\n", "\r\n\r\n"},
      {"other control bytes stay", "a\tb\x1b[0m\x7f\r\n", "a\tb\x1b[0m\x7f\r\n"},
      {"Ctrl-Z at the very end", "a\r\n\x1a", "a\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(RollOver(c.today, "old\r\n", 2, 1).yesterday, c.yesterday);
  }
}

TEST(Happenings, YesterdayOfManyMegabytesIsTodayWholeAcrossItsPieces) {
  // After a month of many battles: lines of every length, some with a NUL or a stray LF, lying
  // across the boundaries of the pieces yesterday's news is handed over in; the last one
  // without its line end.
  std::string today;
  std::string yesterday;
  for (int i = 0; today.size() < 3'500'000; ++i) {
    std::string line = "line " + std::to_string(i) + std::string(static_cast<size_t>(i % 97), 'x');
    std::string kept = line;
    if (i % 13 == 0) {
      line += std::string(1, '\0') + "n";
      kept += "n";
    }
    if (i % 17 == 0) {
      line += "\nlf";
      kept += "\nlf";
    }
    today += line + "\r\n";
    yesterday += kept + "\r\n";
  }
  today += "last";
  yesterday += "last\r\n";
  const Rolled rolled = RollOver(today, "old\r\n", 2, 1);
  EXPECT_EQ(rolled.yesterday.size(), yesterday.size());
  EXPECT_TRUE(rolled.yesterday == yesterday);
  EXPECT_EQ(rolled.today, "February 1 \r\n" + kTilde);
}

// A busy month's news as the battles write it, every line ended by CR LF: yesterday's news is
// the same bytes, across the pieces it is handed over in.
TEST(Happenings, YesterdayOfAWholeMonthOfBattlesIsTodaysBytes) {
  std::string today;
  for (int i = 0; today.size() < 3'500'000; ++i) {
    today += " @X0C" + std::string(static_cast<size_t>(i % 25), 'N') + " was defeated at system #" +
             std::to_string(i) + "\r\n";
  }
  const Rolled rolled = RollOver(today, "old\r\n", 2, 1);
  EXPECT_EQ(rolled.yesterday.size(), today.size());
  EXPECT_TRUE(rolled.yesterday == today);
}

TEST(Happenings, MissingNewsFilesStartANewGame) {
  const Rolled neither = RollOver(std::nullopt, std::nullopt, 1, 1);
  EXPECT_EQ(neither.yesterday, "");
  EXPECT_EQ(neither.today, "January 1 \r\n" + kTilde);
  EXPECT_EQ(RollOver("news\r\n", std::nullopt, 1, 1).yesterday, "news\r\n");
}

}  // namespace
}  // namespace vd
