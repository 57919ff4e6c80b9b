// SPDX-License-Identifier: MIT
// Tests of the victory bulletins.
#include <gtest/gtest.h>

#include "standings/banner.h"
#include "standings/bulletins.h"
#include "support/game_builder.h"

namespace vd::test {
namespace {

const std::string kIndent(18, ' ');
const std::string kName = "Star League" + std::string(14, ' ');

std::string Lines(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

std::string ExpectedAnsi(const std::string& name, const std::string& score) {
  const auto banner = AnsiBanner();
  std::vector<std::string> lines(banner.begin(), banner.end());
  for (const std::string& line :
       {RuleLine(), BrightBarLine(), PlainBarLine(), std::string(),
        "\x1b[1;34m" + kIndent + " " + name, "\x1b[1;34m" + kIndent + " HAS CONQUERED THE GALAXY!",
        "\x1b[1;34m" + std::string(18, '!') + " Score:" + score, std::string(), BrightBarLine(),
        RuleLine(), BrightBarLine(), PlainBarLine()}) {
    lines.push_back(line);
  }
  return Lines(lines);
}

std::string ExpectedPlain(const std::string& name, const std::string& score) {
  const auto banner = PlainBanner();
  std::vector<std::string> lines(banner.begin(), banner.end());
  for (const std::string& line :
       {std::string(), kIndent + " " + name, kIndent + " HAS CONQUERED THE GALAXY!",
        std::string(18, '!') + " Score:" + score, std::string()}) {
    lines.push_back(line);
  }
  return Lines(lines);
}

const std::string kNews = "@X0EThe Galaxy was CONQUERED by @X0F";
const std::string kVictorious = "@X0EYOU ARE VICTORIOUS!  THE GALAXY IS YOURS!";

Message Victorious(int16_t to) { return MakeMessage(to, kVictorious, 0); }

TEST(MakeVictoryBulletins, WritesWhatEachFileNameAsksFor) {
  struct Case {
    std::string plain;
    std::string ansi;
  };
  const std::vector<Case> cases = {
      {"WIN.TXT", "WIN.ANS"}, {"WIN.TXT", ""}, {"", "WIN.ANS"}, {"", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.plain + "/" + c.ansi);
    GameRun galaxy(3, 0);
    Empire winner = MakeEmpire("Ann", "Star League");
    winner.score = 500;
    galaxy.Put(2, winner);
    galaxy.Put(1, MakeMessage(3, "taken", 1));
    galaxy.PutFile(kTodayFile, "earlier\r\n");
    vd::Run& run = galaxy.Start();
    run.config.colourSwitch = 1;
    MakeVictoryBulletins(run, c.plain, c.ansi, 2);

    EXPECT_EQ(galaxy.console.Log(), "{colour 11}Making Victory Bulletins\n");
    EXPECT_EQ(galaxy.File("WIN.ANS"), c.ansi.empty() ? "(missing)" : ExpectedAnsi(kName, " 500 "));
    EXPECT_EQ(galaxy.File("WIN.TXT"),
              c.plain.empty() ? "(missing)" : ExpectedPlain(kName, " 500 "));
    // The news line and the message go with the plain bulletin only.
    EXPECT_EQ(galaxy.File(kTodayFile),
              c.plain.empty() ? "earlier\r\n" : "earlier\r\n" + kNews + kName + "\r\n");
    const std::string taken = MakeMessage(3, "taken", 1).Encode();
    EXPECT_EQ(galaxy.File(kMessageFile), c.plain.empty() ? taken : taken + Victorious(2).Encode());
  }
}

TEST(MakeVictoryBulletins, AnnouncesAFreeSlotAndAnyScoreAsStored) {
  struct Case {
    int32_t score;
    std::string printed;
  };
  const std::vector<Case> cases = {{0, " 0 "}, {-5, "-5 "}, {2147483647, " 2147483647 "}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.score);
    GameRun galaxy(1, 0);
    Empire reclaimed = MakeEmpire("EMPTY", "");
    reclaimed.score = c.score;
    galaxy.Put(1, reclaimed);
    MakeVictoryBulletins(galaxy.Start(), "W.TXT", "W.ANS", 1);
    const std::string blanks(25, ' ');
    EXPECT_EQ(galaxy.File("W.ANS"), ExpectedAnsi(blanks, c.printed));
    EXPECT_EQ(galaxy.File("W.TXT"), ExpectedPlain(blanks, c.printed));
    EXPECT_EQ(galaxy.File(kTodayFile), kNews + blanks + "\r\n");
    EXPECT_EQ(galaxy.File(kMessageFile), Victorious(1).Encode());
  }
}

TEST(MakeVictoryBulletins, MakesTheNameSafeEverywhere) {
  GameRun galaxy(1, 0);
  Empire e = MakeEmpire("Ann", std::string("A\r\nB\x1b[2J\0Z\x01\x1a", 12));
  galaxy.Put(1, e);
  MakeVictoryBulletins(galaxy.Start(), "W.TXT", "W.ANS", 1);
  const std::string safe = std::string("A  B [2J\0Z  ", 12) + std::string(13, ' ');
  EXPECT_EQ(galaxy.File("W.TXT"), ExpectedPlain(safe, " 0 "));
  EXPECT_EQ(galaxy.File("W.ANS"), ExpectedAnsi(safe, " 0 "));
  EXPECT_EQ(galaxy.File(kTodayFile), kNews + safe + "\r\n");
}

TEST(MakeVictoryBulletins, DropsTheMessageWhenEverySlotIsTaken) {
  GameRun galaxy(1, 0);
  std::string full;
  for (long m = 1; m <= 10; ++m) full += MakeMessage(1, "full", 1).Encode();
  galaxy.PutFile(kMessageFile, full);
  MakeVictoryBulletins(galaxy.Start(), "W.TXT", "", 1);
  EXPECT_EQ(galaxy.File(kMessageFile), full);
  EXPECT_NE(galaxy.File(kTodayFile), "(missing)");
}

}  // namespace
}  // namespace vd::test
