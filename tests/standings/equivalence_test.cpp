// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <random>

#include "literal_standings.h"
#include "standings/bulletins.h"
#include "standings/elimination.h"
#include "standings/scores.h"
#include "standings/statistics.h"
#include "support/game_builder.h"

namespace vd::test {
namespace {

// Random galaxies with what the phases must get right: owners out of range, negative
// installation values and ship counts, sums past the fields, the markers, ties and huge scores.
class GalaxyMaker {
 public:
  explicit GalaxyMaker(uint32_t seed) : random_(seed) {}

  void Fill(GameRun& a, GameRun& b) {
    const long empires = Pick(1, Chance(10) ? 60 : 14);
    long systems = Pick(0, Chance(10) ? 120 : 25);
    if (Chance(15)) systems = 0;
    // A part of an empire makes the slot counts parts too (x 30, x 10): 1.5 and 0.5 for 0.05.
    float fraction = Chance(10) ? 0.5f : 0.0f;
    if (fraction > 0 && Chance(50)) fraction = 0.05f;
    for (GameRun* g : {&a, &b}) {
      g->runConfig.numEmpires = static_cast<float>(empires) + fraction;
      g->runConfig.numSystems = static_cast<float>(systems) + fraction;
      g->runConfig.plainName = "BULL.TXT";
      g->runConfig.ansiName = "BULL.ANS";
    }
    const long emperor = Chance(15) ? Pick(1, empires) : 0;  // owns everything
    const long files = empires + Pick(0, 3);                 // records past NumEmpires
    for (long e = 1; e <= files; ++e) {
      if (Chance(5)) continue;  // no record
      const Empire empire = RandomEmpire();
      a.Put(e, empire);
      b.Put(e, empire);
    }
    for (long s = 1; s <= systems + 2; ++s) {
      const Planet p = RandomPlanet(emperor != 0 ? static_cast<int16_t>(emperor) : Owner(empires));
      a.Put(s, p);
      b.Put(s, p);
    }
    for (long q = 1; q <= empires * 30 + 2; ++q) {
      if (!Chance(30)) continue;
      Squadron sq;
      sq.owner = Owner(empires);
      for (size_t i = 1; i <= 6; ++i) sq.ships[i] = Ships();
      a.Put(q, sq);
      b.Put(q, sq);
    }
    if (Chance(80)) {
      const long slots = Pick(0, empires * 10 + 3);
      for (long m = 1; m <= slots; ++m) {
        Message msg = MakeMessage(Chance(30) ? 0 : Owner(empires + 3),
                                  std::string("m").append(std::to_string(m)),
                                  static_cast<int16_t>(Pick(-2, 5)));
        a.Put(m, msg);
        b.Put(m, msg);
      }
    }
  }

 private:
  long Pick(long low, long high) { return std::uniform_int_distribution<long>(low, high)(random_); }
  bool Chance(int percent) { return Pick(1, 100) <= percent; }
  int16_t Owner(long empires) {
    if (Chance(10)) return static_cast<int16_t>(Pick(-3, 0));
    if (Chance(5)) return static_cast<int16_t>(empires + Pick(1, 3));
    return static_cast<int16_t>(Pick(1, empires));
  }
  int16_t Ships() {
    if (Chance(5)) return static_cast<int16_t>(Pick(-32768, 32767));
    if (Chance(5)) return static_cast<int16_t>(Pick(-5, -1));
    return static_cast<int16_t>(Pick(0, 40));
  }
  int16_t Installation() {
    if (Chance(5)) return static_cast<int16_t>(Pick(-32768, 32767));
    return static_cast<int16_t>(Pick(-2, 2));
  }
  Empire RandomEmpire() {
    static const char* const kPlayers[] = {"Ann",        "EMPTY", "Eliminated", "EMPTYx",
                                           "ELIMINATED", "Bob",   "Cy"};
    static const char* const kNames[] = {"Alpha",    "",       "Eliminated", "Eliminated Ones",
                                         "EMPTY  x", "EMPTYx", "Beta\r\n",   "Gamma"};
    Empire e = MakeEmpire(kPlayers[Pick(0, 6)], kNames[Pick(0, 7)]);
    e.rating = static_cast<float>(Pick(-300, 300)) / 20.0f;
    e.score = Chance(20) ? static_cast<int32_t>(Pick(-2147483647 - 1, 2147483647))
                         : static_cast<int32_t>(Chance(50) ? Pick(0, 5) : 16777216 + Pick(0, 3));
    e.population = static_cast<int32_t>(Pick(0, 1000));
    e.systemCount = static_cast<int16_t>(Pick(0, 9));
    e.ships[1] = 7;
    e.preserved = static_cast<uint8_t>(Pick(0, 255));
    return e;
  }
  Planet RandomPlanet(int16_t owner) {
    Planet p = MakePlanet(owner);
    p.population = Chance(10) ? static_cast<int32_t>(Pick(-2147483647 - 1, 2147483647))
                              : static_cast<int32_t>(Pick(0, 50000));
    for (size_t i = 1; i <= 6; ++i) p.ships[i] = Ships();
    p.shortRange = Installation();
    p.midRange = Installation();
    p.longRange = Installation();
    p.assets = Installation();
    return p;
  }

  std::mt19937 random_;
};

void Bulletins(vd::Run& run, bool literal) {
  if (run.conqueror > 0) {
    MakeVictoryBulletins(run, run.config.plainName, run.config.ansiName, run.conqueror);
  } else if (literal) {
    LiteralMakeStandingsBulletins(run, run.config.plainName, run.config.ansiName);
  } else {
    MakeStandingsBulletins(run, run.config.plainName, run.config.ansiName);
  }
}

// The working records a phase leaves are what the next one finds: the single passes that look
// at records where they lie must leave them as reading every record in turn does.
void ExpectSameWorkingRecords(const vd::Run& f, const vd::Run& l, const char* phase) {
  SCOPED_TRACE(phase);
  EXPECT_EQ(f.empire.Encode(), l.empire.Encode());
  EXPECT_EQ(f.planet.Encode(), l.planet.Encode());
  EXPECT_EQ(f.squadron.Encode(), l.squadron.Encode());
  EXPECT_EQ(f.message.Encode(), l.message.Encode());
}

TEST(StandingsEquivalence, SinglePassesEqualTheNestedWalksOnRandomGalaxies) {
  int conquered = 0;
  for (uint32_t seed = 1; seed <= 400; ++seed) {
    SCOPED_TRACE(seed);
    GameRun fast(1, 0);
    GameRun literal(1, 0);
    GalaxyMaker(seed).Fill(fast, literal);

    vd::Run& f = fast.Start();
    vd::Run& l = literal.Start();
    EliminateEmpires(f);
    LiteralEliminateEmpires(l);
    ExpectSameWorkingRecords(f, l, "EliminateEmpires");
    UpdateEmpireStats(f);
    LiteralUpdateEmpireStats(l);
    ExpectSameWorkingRecords(f, l, "UpdateEmpireStats");
    CalculateScores(f);
    LiteralCalculateScores(l);
    ExpectSameWorkingRecords(f, l, "CalculateScores");
    Bulletins(f, false);
    Bulletins(l, true);
    ExpectSameWorkingRecords(f, l, "Bulletins");

    ASSERT_EQ(f.conqueror, l.conqueror);
    if (f.conqueror > 0) ++conquered;
    EXPECT_EQ(fast.console.Text(), literal.console.Text());
    ASSERT_EQ(fast.Files(), literal.Files());
  }
  EXPECT_GT(conquered, 20);
}

// Populations on and beside every rounding edge of the population term (exact halves of a
// tenth, both signs, the ends of the field), ship counts at their extremes, and totals past
// 2^24 where the singles round.
TEST(StandingsEquivalence, WholeNumberScoresEqualTheExtendedSteps) {
  std::mt19937 random(9);
  constexpr long kEmpires = 6000;
  GameRun fast(kEmpires, 0);
  GameRun literal(kEmpires, 0);
  const int32_t edges[] = {0, 5, -5, 15, -15, 167772165, -167772165, 2147483647, -2147483647 - 1};
  for (long e = 1; e <= kEmpires; ++e) {
    Empire x = MakeEmpire(e % 97 == 0 ? "EMPTY" : "Ann", "N");
    // Beside an edge, kept inside the field.
    const int64_t beside = int64_t{edges[random() % 9]} + static_cast<int64_t>(random() % 7) - 3;
    const auto base = static_cast<int32_t>(std::clamp<int64_t>(
        beside, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
    x.population = e % 3 == 0 ? static_cast<int32_t>(random()) : base;
    for (size_t i = 1; i <= 6; ++i) {
      x.ships[i] =
          random() % 4 == 0 ? static_cast<int16_t>(random()) : static_cast<int16_t>(random() % 50);
    }
    x.systemCount =
        random() % 4 == 0 ? static_cast<int16_t>(random()) : static_cast<int16_t>(random() % 50);
    fast.Put(e, x);
    literal.Put(e, x);
  }
  CalculateScores(fast.Start());
  LiteralCalculateScores(literal.Start());
  ASSERT_EQ(fast.Files(), literal.Files());
  EXPECT_EQ(fast.console.Text(), literal.console.Text());
}

TEST(StandingsEquivalence, TopTenEqualsTheFullSortOnTiedAndHugeScores) {
  std::mt19937 random(7);
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE(round);
    const long empires = std::uniform_int_distribution<long>(1, 40)(random);
    GameRun fast(static_cast<float>(empires), 0, "S.TXT", "S.ANS");
    GameRun literal(static_cast<float>(empires), 0, "S.TXT", "S.ANS");
    const int32_t pool[] = {
        0,         1,         -1, 5, 16777216, 16777217, 16777218, 2147483647, -2147483647 - 1,
        999999999, 1000000000};
    for (long e = 1; e <= empires; ++e) {
      Empire x = MakeEmpire(random() % 6 == 0 ? "Eliminated" : "Ann",
                            std::string("N").append(std::to_string(e)));
      x.score = pool[random() % 11];
      fast.Put(e, x);
      literal.Put(e, x);
    }
    MakeStandingsBulletins(fast.Start(), "S.TXT", "S.ANS");
    LiteralMakeStandingsBulletins(literal.Start(), "S.TXT", "S.ANS");
    ASSERT_EQ(fast.Files(), literal.Files());
  }
}

TEST(StandingsEquivalence, ALargeGalaxyTakesOnePassPerPhase) {
  // 2,000 empires and 20,000 systems: nested walks would read 1.2 billion records.
  GameRun galaxy(2000, 20000);
  for (long s = 1; s <= 20000; ++s) galaxy.Put(s, MakePlanet(static_cast<int16_t>(s % 1999)));
  for (long m = 1; m <= 20000; m += 3)
    galaxy.Put(m, MakeMessage(static_cast<int16_t>(m % 2000), "x", 1));
  vd::Run& run = galaxy.Start();
  EliminateEmpires(run);
  UpdateEmpireStats(run);
  CalculateScores(run);
  MakeStandingsBulletins(run, "S.TXT", "");
  EXPECT_EQ(galaxy.EmpireAfter(1999).playerName, MakeEmpire("Eliminated", "").playerName);
  EXPECT_EQ(galaxy.EmpireAfter(2000).systemCount, 0);
  EXPECT_EQ(galaxy.EmpireAfter(5).systemCount, 11);
}

}  // namespace
}  // namespace vd::test
