// SPDX-License-Identifier: MIT
// Two whole months of a small galaxy checked byte for byte against a hand computation. The
// battles use one ship class per side, which makes them come out the same for every draw.
#include <gtest/gtest.h>

#include "game/records.h"
#include "standings/banner.h"
#include "support/game_builder.h"
#include "support/test_support.h"
#include "text/text_functions.h"

namespace vd {
namespace {

using test::ReadFile;
using test::RunProgram;
using test::TempDir;
using test::WriteFile;

// The two players as they stand before the first month: both played in month 3.
Empire Player(const char* player, const char* name, int16_t systems, int16_t shortRanges) {
  Empire e = test::MakeEmpire(player, name);
  e.lastPlayed = 3;
  e.rating = 1.5f;
  e.systemCount = systems;
  e.shortRangeCount = shortRanges;
  return e;
}

// A system of this galaxy: every one yields 100 of each resource.
Planet System(int16_t owner, int32_t population, int16_t frigates, float factor) {
  Planet p = test::MakePlanet(owner, population);
  p.yield1 = 100;
  p.yield2 = 100;
  p.yieldFactor = factor;
  p.ships[1] = frigates;
  return p;
}

// Ann's frigates on their way, one distance unit a month.
Squadron InFlight(int16_t distance, int16_t destination, int16_t frigates) {
  return test::Flight(1, distance, destination, 1, {0, frigates});
}

std::string Console(const std::string& battles, const std::string& bulletins) {
  return "Running Vorandia Maintenance Program\n\nChanging date\nCalculating Production\n"
         "Calculating System Populations\nUpdating Happenings File\nMoving Squadrons\n" +
         battles + "Checking for eliminated players\nUpdating Empire Stats\nCalculating Score's\n" +
         bulletins + "\nDone!\n\n";
}

std::string PlainBannerLines() {
  std::string lines;
  for (const std::string& line : PlainBanner()) lines += line + "\r\n";
  return lines;
}

const std::string kRedDawn = "Red Dawn                 ";  // all 25 bytes of the field
const std::string kTildes = std::string(60, '~') + "\r\n";

TEST(TwoMonths, CaptureThenConquestMatchTheHandComputation) {
  TempDir dir;
  WriteFile(dir / "vd.cfg", "V\r\nS\r\nB\r\nN\r\n1\r\n3\r\n2\r\n0\r\nbull.txt\r\n\r\n");
  WriteFile(dir / "Empire.vda",
            Player("Ann", "Red Dawn", 1, 0).Encode() + Player("Bob", "Blue Star", 1, 1).Encode());
  Planet bobsHome = System(2, 2000, 2, 1);
  bobsHome.shortRange = 1;
  WriteFile(dir / "Planet.vda",
            System(1, 1000, 5, 1).Encode() + bobsHome.Encode() + System(0, 0, 0, 2).Encode());
  WriteFile(dir / "Squadron.vda", InFlight(1, 2, 3).Encode() + InFlight(2, 3, 2).Encode());
  WriteFile(dir / "Date.Vda", GameDate{3, 100, 2}.Encode());
  WriteFile(dir / "Message.Vda", "");
  WriteFile(dir / "Today.Vda", "");
  WriteFile(dir / "Yesterdy.Vda", "");

  // Month 1: Ann's three frigates meet Bob's two at system 2; one survives and takes it.
  auto month = RunProgram(VDNIGHT_PATH, {"vd.cfg"}, dir.Path());
  ASSERT_EQ(month.status, 0) << month.err;
  EXPECT_EQ(month.out, Console("    Battle! System # 2 was captured by " + kRedDawn + "\n",
                               "Making Bulletins"));

  Empire ann = Player("Ann", "Red Dawn", 2, 0);
  ann.resource1 = 1;  // floor(0 + 1000/1000 + .5); Resource2 floor(0 + .4 + .5) = 0
  ann.population = 1049 + 2078;
  ann.dailyAllowance = 10;
  ann.ships[1] = 5 + 1 + 2;  // home, captured system, squadron still in flight
  ann.score = 313 + 80 + 2000;
  Empire bob = Player("Eliminated", "Eliminated", 0, 0);
  bob.resource1 = 2;
  bob.resource2 = 1;
  bob.dailyAllowance = 10;
  EXPECT_EQ(ReadFile(dir / "Empire.vda"), ann.Encode() + bob.Encode());
  // 2000 grows to 2099; the capture leaves floor(2099 / 1.01 + .5) = 2078 and the factor at 1.
  EXPECT_EQ(ReadFile(dir / "Planet.vda"), System(1, 1049, 5, 1).Encode() +
                                              System(1, 2078, 1, 1).Encode() +
                                              System(0, 0, 0, 2).Encode());
  EXPECT_EQ(ReadFile(dir / "Squadron.vda"), Squadron{}.Encode() + InFlight(1, 3, 2).Encode());
  EXPECT_EQ(ReadFile(dir / "Message.Vda"),
            test::MakeMessage(1, " You captured system # 2").Encode() +
                test::MakeMessage(0, " System # 2 was taken by " + kRedDawn)
                    .Encode());  // purged: Bob is out
  const std::string monthOneNews =
      "April 100 \r\n" + kTildes + "@X0A System # 2 was captured by " + kRedDawn + "@X0B\r\n";
  EXPECT_EQ(ReadFile(dir / "Today.Vda"), monthOneNews);
  EXPECT_EQ(ReadFile(dir / "Yesterdy.Vda"), "");
  EXPECT_EQ(ReadFile(dir / "bull.txt"), PlainBannerLines() + "\r\n" + std::string(18, ' ') +
                                            "  Empire #/Name            Planets    Score\r\n" +
                                            std::string(19, ' ') + std::string(43, '~') + "\r\n" +
                                            std::string(18, ' ') + "  1 " + kRedDawn +
                                            "   2      2393\r\n \r\n");
  EXPECT_EQ(ReadFile(dir / "Date.Vda"), (GameDate{4, 100, 3}.Encode()));

  // Month 2: the second squadron takes the empty system 3, and Ann owns the galaxy.
  month = RunProgram(VDNIGHT_PATH, {"vd.cfg"}, dir.Path());
  ASSERT_EQ(month.status, 0) << month.err;
  EXPECT_EQ(month.out, Console("    Battle! System # 3 was captured by " + kRedDawn + "\n",
                               "Making Victory Bulletins"));
  ann.resource1 = 4;  // floor(1 + 1.049 + .5) = 2, then floor(2 + 2.078 + .5) = 4
  ann.resource2 = 1;  // floor(0 + .4196 + .5) = 0, then floor(0 + .8312 + .5) = 1
  ann.population = 1101 + 2181 + 0;
  ann.systemCount = 3;
  ann.ships[1] = 5 + 1 + 2;
  ann.score = 328 + 80 + 3000;
  EXPECT_EQ(ReadFile(dir / "Empire.vda"), ann.Encode() + bob.Encode());
  EXPECT_EQ(ReadFile(dir / "Planet.vda"), System(1, 1101, 5, 1).Encode() +
                                              System(1, 2181, 1, 1).Encode() +
                                              System(1, 0, 2, 1.9f).Encode());
  EXPECT_EQ(ReadFile(dir / "Squadron.vda"), std::string(40, '\0'));
  EXPECT_EQ(
      ReadFile(dir / "Message.Vda"),
      test::MakeMessage(1, " You captured system # 2").Encode() +
          test::MakeMessage(1, " You captured system # 3").Encode() +  // the slot freed last month
          test::MakeMessage(1, "@X0EYOU ARE VICTORIOUS!  THE GALAXY IS YOURS!").Encode());
  EXPECT_EQ(ReadFile(dir / "Today.Vda"),
            "May 100 \r\n" + kTildes + "@X0A System # 3 was captured by " + kRedDawn +
                "@X0B\r\n@X0EThe Galaxy was CONQUERED by @X0F" + kRedDawn + "\r\n");
  EXPECT_EQ(ReadFile(dir / "Yesterdy.Vda"), monthOneNews);
  EXPECT_EQ(ReadFile(dir / "bull.txt"), PlainBannerLines() + "\r\n" + std::string(19, ' ') +
                                            kRedDawn + "\r\n" + std::string(18, ' ') +
                                            " HAS CONQUERED THE GALAXY!\r\n" +
                                            std::string(18, '!') + " Score: 3408 \r\n\r\n");
}

}  // namespace
}  // namespace vd
