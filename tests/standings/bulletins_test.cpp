// SPDX-License-Identifier: MIT
// Tests of the standings bulletins.
#include "standings/bulletins.h"

#include <gtest/gtest.h>

#include "platform/failure.h"
#include "standings/banner.h"
#include "support/game_builder.h"

namespace vd::test {
namespace {

const std::string kPlain = "BULL.TXT";
const std::string kAnsi = "BULL.ANS";
const std::string kIndent(18, ' ');
const std::string kHeader = "  Empire #/Name            Planets    Score";

std::string Lines(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

// A row as printed: the number, name, planets and score texts already fitted to their columns.
struct Row {
  std::string number;   // 3 columns
  std::string name;     // 25 bytes
  std::string planets;  // 4 columns
  std::string score;    // 10 columns
};

std::string Name(const std::string& name) { return name + std::string(25 - name.size(), ' '); }

std::string ExpectedAnsi(const std::vector<Row>& rows) {
  const auto banner = AnsiBanner();
  std::vector<std::string> lines(banner.begin(), banner.end());
  lines.push_back(RuleLine());
  lines.push_back(BrightBarLine());
  lines.push_back(PlainBarLine());
  lines.push_back("\x1b[1;34m" + kIndent + kHeader);
  lines.push_back("\x1b[1;31m " + kIndent + std::string(43, '~'));
  for (const Row& r : rows) {
    lines.push_back(kIndent + "\x1b[1;33m" + r.number + " \x1b[36m" + r.name + "\x1b[35m" +
                    r.planets + "\x1b[33m" + r.score);
  }
  lines.push_back(BrightBarLine());
  lines.push_back(RuleLine());
  lines.push_back(BrightBarLine());
  lines.push_back(PlainBarLine());
  return Lines(lines);
}

std::string ExpectedPlain(const std::vector<Row>& rows) {
  const auto banner = PlainBanner();
  std::vector<std::string> lines(banner.begin(), banner.end());
  lines.push_back("");
  lines.push_back(kIndent + kHeader);
  lines.push_back(kIndent + " " + std::string(43, '~'));
  for (const Row& r : rows)
    lines.push_back(kIndent + r.number + " " + r.name + r.planets + r.score);
  lines.push_back(" ");
  return Lines(lines);
}

Empire Scored(const std::string& player, const std::string& name, int16_t systems, int32_t score) {
  Empire e = MakeEmpire(player, name);
  e.systemCount = systems;
  e.score = score;
  return e;
}

void ExpectBulletins(GameRun& galaxy, const std::vector<Row>& rows) {
  const std::string plain = galaxy.File(kPlain);
  const std::string ansi = galaxy.File(kAnsi);
  EXPECT_EQ(plain, ExpectedPlain(rows));
  EXPECT_EQ(ansi, ExpectedAnsi(rows));
  // Every plain row is as wide as the header line.
  for (const Row& r : rows) {
    EXPECT_EQ((kIndent + r.number + " " + r.name + r.planets + r.score).size(), 61u);
  }
}

TEST(MakeStandingsBulletins, WithNoLiveEmpireListsNothing) {
  GameRun galaxy(3, 0, kPlain, kAnsi);
  galaxy.Put(1, Scored("EMPTY", "", 0, 50));
  galaxy.Put(2, Scored("Eliminated", "Eliminated", 0, 60));
  galaxy.Put(3, Scored("Eliminatedx", "Gone", 5, 70));  // the ten bytes are what counts
  galaxy.Start().config.colourSwitch = 1;
  MakeStandingsBulletins(galaxy.run(), kPlain, kAnsi);
  ExpectBulletins(galaxy, {});
  EXPECT_EQ(galaxy.console.Log(), "{colour 11}Making Bulletins\n");
}

TEST(MakeStandingsBulletins, ListsTheTenHighestOfTwelve) {
  GameRun galaxy(12, 0, kPlain, kAnsi);
  const int32_t scores[] = {40, 120, 30, 90, 100, 20, 110, 60, 50, 80, 70, 10};
  for (long e = 1; e <= 12; ++e) {
    const std::string number = std::to_string(e);
    galaxy.Put(e, Scored("Player", std::string("Empire ").append(number), static_cast<int16_t>(e),
                         scores[e - 1]));
  }
  MakeStandingsBulletins(galaxy.Start(), kPlain, kAnsi);
  ExpectBulletins(galaxy, {
                              {"  2", Name("Empire 2"), "   2", "       120"},
                              {"  7", Name("Empire 7"), "   7", "       110"},
                              {"  5", Name("Empire 5"), "   5", "       100"},
                              {"  4", Name("Empire 4"), "   4", "        90"},
                              {" 10", Name("Empire 10"), "  10", "        80"},
                              {" 11", Name("Empire 11"), "  11", "        70"},
                              {"  8", Name("Empire 8"), "   8", "        60"},
                              {"  9", Name("Empire 9"), "   9", "        50"},
                              {"  1", Name("Empire 1"), "   1", "        40"},
                              {"  3", Name("Empire 3"), "   3", "        30"},
                          });
}

TEST(MakeStandingsBulletins, KeepsTheExchangeSortsOrderOfEqualScores) {
  struct Case {
    std::vector<int32_t> scores;
    std::vector<std::string> order;  // empire numbers as listed
  };
  const std::vector<Case> cases = {
      {{5, 5, 7}, {"  3", "  2", "  1"}},
      {{7, 5, 5}, {"  1", "  2", "  3"}},
      {{1, 2, 2, 2}, {"  2", "  3", "  4", "  1"}},
      // Scores compare as singles: 16,777,217 and 16,777,216 are equal there.
      {{16777216, 16777217}, {"  1", "  2"}},
      {{16777217, 16777218}, {"  2", "  1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.scores));
    GameRun galaxy(static_cast<float>(c.scores.size()), 0, kPlain, "");
    for (size_t i = 0; i < c.scores.size(); ++i) {
      galaxy.Put(static_cast<long>(i + 1), Scored("P", "E", 1, c.scores[i]));
    }
    MakeStandingsBulletins(galaxy.Start(), kPlain, "");
    const std::string plain = galaxy.File(kPlain);
    std::vector<std::string> order;
    for (size_t at = plain.find("~\r\n") + 3; plain.compare(at, 3, " \r\n") != 0;
         at = plain.find("\r\n", at) + 2) {
      order.push_back(plain.substr(at + 18, 3));
    }
    EXPECT_EQ(order, c.order);
    EXPECT_EQ(galaxy.File(kAnsi), "(missing)");
  }
}

TEST(MakeStandingsBulletins, PrintsEveryKindOfRowInItsColumns) {
  GameRun galaxy(1000, 0, kPlain, kAnsi);
  for (long e = 1; e <= 1000; ++e) galaxy.Put(e, Scored("Eliminated", "Eliminated", 0, 0));
  galaxy.Put(3, Scored("Ann", "Alpha", 7, 987));
  galaxy.Put(5, Scored("ELIMINATED", "Shouting", 2, 2147483647));  // case counts: live
  galaxy.Put(6, Scored("EMPTYx", "EMPTYx", 32767, 1234567890));
  galaxy.Put(7, Scored("EMPTY x", "Spaced", -3, -5));
  galaxy.Put(8, Scored("Neg", "Negative", 0, -987654321));
  galaxy.Put(9, Scored("Min", "Least", 0, -2147483647 - 1));
  galaxy.Put(100, Scored("Hundred", "Century", 100, 500));
  galaxy.Put(1000, Scored("Thousand", "Millennium", 1000, 400));
  Empire zero;  // an empire name never written: 25 zero bytes
  zero.score = 450;
  galaxy.Put(999, zero);
  Empire unsafe = Scored("Eve", "Line\nBreak\r\x1b[5mX\x01\x1a\x0c|@", 1, 300);
  galaxy.Put(4, unsafe);
  galaxy.Put(2, Scored("EMPTY", "Free", 50, 2000000000));  // free slots never appear
  MakeStandingsBulletins(galaxy.Start(), kPlain, kAnsi);
  ExpectBulletins(galaxy, {
                              {"  5", Name("Shouting"), "   2", "2147483647"},
                              {"  6", Name("EMPTYx"), "2767", "1234567890"},
                              {"  3", Name("Alpha"), "   7", "       987"},
                              {"100", Name("Century"), " 100", "       500"},
                              {"999", std::string(25, '\0'), "   0", "       450"},
                              {"000", Name("Millennium"), "1000", "       400"},
                              {"  4", Name("Line Break  [5mX   |@"), "   1", "       300"},
                              {"  7", Name("Spaced"), "  -3", "        -5"},
                              {"  8", Name("Negative"), "   0", "-987654321"},
                              {"  9", Name("Least"), "   0", "2147483648"},
                          });
}

TEST(MakeStandingsBulletins, WritesNoFileForAnEmptyName) {
  GameRun galaxy(1, 0);
  galaxy.Put(1, Scored("Ann", "Alpha", 1, 5));
  MakeStandingsBulletins(galaxy.Start(), "", "");
  for (const auto& [name, bytes] : galaxy.Files()) EXPECT_NE(name.find(".vda"), std::string::npos);
  EXPECT_EQ(galaxy.console.Text(), "Making Bulletins\n");
}

TEST(MakeStandingsBulletins, AMissingDirectoryIsPathNotFound) {
  GameRun galaxy(1, 0);
  galaxy.Put(1, Scored("Ann", "Alpha", 1, 5));
  vd::Run& run = galaxy.Start();
  try {
    MakeStandingsBulletins(run, "NODIR\\BULL.TXT", kAnsi);
    FAIL() << "no failure";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.Text(), "Path not found");
  }
}

}  // namespace
}  // namespace vd::test
