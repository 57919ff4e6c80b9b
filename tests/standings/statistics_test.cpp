// SPDX-License-Identifier: MIT
// Tests of the empire statistics.
#include "standings/statistics.h"

#include <gtest/gtest.h>

#include <cstring>

#include "support/game_builder.h"

namespace vd::test {
namespace {

Planet System(int16_t owner, int32_t population, std::array<int16_t, 7> ships,
              int16_t shortRange = 0, int16_t midRange = 0, int16_t longRange = 0,
              int16_t assets = 0) {
  Planet p = MakePlanet(owner);
  p.population = population;
  p.ships = ships;
  p.shortRange = shortRange;
  p.midRange = midRange;
  p.longRange = longRange;
  p.assets = assets;
  return p;
}

// A squadron still on its way: its ships count for its owner.
Squadron InFlight(int16_t owner, std::array<int16_t, 7> ships) {
  return Flight(owner, 3, 1, 1, ships);
}

TEST(UpdateEmpireStats, RebuildsEveryTotalFromSystemsAndSquadrons) {
  GameRun galaxy(3, 4);
  Empire old = MakeEmpire("Ann", "Alpha");
  old.population = 999;
  old.systemCount = 9;
  old.ships = {0, 9, 9, 9, 9, 9, 9};
  old.shortRangeCount = old.midRangeCount = old.longRangeCount = 9;
  old.assetTotal = 9;
  old.dailyAllowance = 3;
  old.rating = 2.0f;
  old.resource1 = 12.5f;
  old.resource2 = 7.25f;
  old.lastPlayed = 44;
  old.score = 777;
  old.preserved = 0x5A;
  galaxy.Put(1, old);
  galaxy.Put(2, MakeEmpire("Ben", "Beta"));
  galaxy.Put(1, System(1, 1000, {0, 3, 0, 0, 0, 0, 1}, 1, 0, 2, 5));
  galaxy.Put(2, System(2, 50, {0, 7, 7, 7, 7, 7, 7}));
  galaxy.Put(3, System(1, 234, {0, 0, 2, 0, 0, 0, 0}, 0, 1, -1, -2));
  galaxy.Put(4, System(0, 10, {0, 1, 1, 1, 1, 1, 1}));
  galaxy.Put(1, InFlight(1, {0, 5, 0, 0, 0, 0, 0}));     // in flight: counts for its owner
  galaxy.Put(90, InFlight(1, {0, 0, 0, 0, 0, 4, 0}));    // the last slot (30 x 3)
  galaxy.Put(91, InFlight(1, {0, 100, 0, 0, 0, 0, 0}));  // past SquadronSlots
  galaxy.Put(5, InFlight(0, {0, 100, 0, 0, 0, 0, 0}));   // free slots
  galaxy.Put(6, InFlight(-1, {0, 100, 0, 0, 0, 0, 0}));

  UpdateEmpireStats(galaxy.Start());

  Empire expected = old;
  expected.population = 1234;
  expected.systemCount = 2;
  expected.ships = {0, 8, 2, 0, 0, 4, 1};
  expected.shortRangeCount = 1;
  expected.midRangeCount = 1;
  expected.longRangeCount = 1;  // 2, then -1
  expected.assetTotal = 3;
  expected.dailyAllowance = 10;
  EXPECT_EQ(galaxy.EmpireAfter(1).Encode(), expected.Encode());
  EXPECT_EQ(galaxy.EmpireAfter(2).ships[6], 7);
  Empire third;  // no record before: every total 0, the allowance 10
  third.dailyAllowance = 10;
  EXPECT_EQ(galaxy.EmpireAfter(3).Encode(), third.Encode());
  EXPECT_EQ(galaxy.run().conqueror, 0);
  EXPECT_EQ(galaxy.console.Text(), "Updating Empire Stats\n");
}

TEST(UpdateEmpireStats, ClampsEachRangeCountAfterEveryAddition) {
  struct Case {
    std::vector<int16_t> values;  // in ascending system order
    int16_t count;
  };
  const std::vector<Case> cases = {
      {{-1, 1}, 1},     {{1, -1}, 0},        {{2, -5, 3}, 3},         {{1, 1, 1}, 3},
      {{-32768, 2}, 2}, {{32767, 5}, 32767}, {{32767, 5, -7}, 32760}, {{0, 0}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.values));
    const auto systems = static_cast<int16_t>(c.values.size() * 2);
    GameRun galaxy(2, systems);
    galaxy.Put(1, MakeEmpire("Ann", "Alpha"));
    // Empire 2's systems come between empire 1's, with values that must not mix in.
    for (size_t i = 0; i < c.values.size(); ++i) {
      const int16_t v = c.values[i];
      galaxy.Put(static_cast<long>(2 * i + 1), System(2, 0, {}, -9, -9, -9));
      galaxy.Put(static_cast<long>(2 * i + 2), System(1, 0, {}, v, v, v));
    }
    UpdateEmpireStats(galaxy.Start());
    const Empire e = galaxy.EmpireAfter(1);
    EXPECT_EQ(e.shortRangeCount, c.count);
    EXPECT_EQ(e.midRangeCount, c.count);
    EXPECT_EQ(e.longRangeCount, c.count);
    EXPECT_EQ(galaxy.EmpireAfter(2).shortRangeCount, 0);
  }
}

TEST(UpdateEmpireStats, StoresSumsBeyondAFieldAsItsNearestValue) {
  GameRun galaxy(1, 3);
  galaxy.Put(1, System(1, 2000000000, {0, 20000, -20000, 20000, 0, 0, 0}, 0, 0, 0, 30000));
  galaxy.Put(2, System(1, 2000000000, {0, 20000, -20000, -30000, 0, 0, 0}, 0, 0, 0, 30000));
  galaxy.Put(3, System(1, 5, {0, -10000, 0, 0, 0, 0, 0}, 0, 0, 0, -30000));
  galaxy.Put(1, InFlight(1, {0, 0, 0, 0, 32767, 32767, 0}));
  galaxy.Put(2, InFlight(1, {0, 0, 0, 0, 0, -32768, 0}));
  UpdateEmpireStats(galaxy.Start());
  const Empire e = galaxy.EmpireAfter(1);
  EXPECT_EQ(e.population, 2147483647);
  EXPECT_EQ(e.ships[1], 30000);  // the exact sum, not clamped part-way
  EXPECT_EQ(e.ships[2], -32768);
  EXPECT_EQ(e.ships[3], -10000);
  EXPECT_EQ(e.ships[4], 32767);
  EXPECT_EQ(e.ships[5], -1);
  EXPECT_EQ(e.assetTotal, 30000);

  GameRun negative(1, 2);
  negative.Put(1, System(1, -2000000000, {}));
  negative.Put(2, System(1, -2000000000, {}));
  UpdateEmpireStats(negative.Start());
  EXPECT_EQ(negative.EmpireAfter(1).population, -2147483647 - 1);
}

TEST(UpdateEmpireStats, TreatsFreeAndEliminatedSlotsLikeAnyOther) {
  GameRun galaxy(2, 2);
  galaxy.Put(1, MakeEmpire("EMPTY", ""));
  galaxy.Put(2, MakeEmpire("Eliminated", "Eliminated"));
  galaxy.Put(1, System(1, 300, {0, 0, 4, 0, 0, 0, 0}));
  galaxy.Put(2, System(1, 20, {}));
  galaxy.Put(7, InFlight(2, {0, 1, 2, 3, 4, 5, 6}));
  UpdateEmpireStats(galaxy.Start());
  const Empire free = galaxy.EmpireAfter(1);
  EXPECT_EQ(free.population, 320);
  EXPECT_EQ(free.systemCount, 2);
  EXPECT_EQ(free.ships[2], 4);
  const Empire gone = galaxy.EmpireAfter(2);
  EXPECT_EQ(gone.population, 0);
  EXPECT_EQ(gone.systemCount, 0);
  EXPECT_EQ(gone.ships, (std::array<int16_t, 7>{0, 1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(gone.dailyAllowance, 10);
  EXPECT_EQ(galaxy.run().conqueror, 1);  // the free slot owns every system
}

float Bits(uint32_t bits) {
  float f;
  std::memcpy(&f, &bits, 4);
  return f;
}

TEST(UpdateEmpireStats, RoundsTheRatingToOneDecimalInSingles) {
  struct Case {
    float before;
    float after;
  };
  const std::vector<Case> cases = {
      {1.54f, 1.5f},
      {1.55f, 1.6f},
      {1.45f, 1.5f},
      {2.25f, 2.3f},
      {-1.25f, -1.2f},
      {1.5f, 1.5f},
      {0.0f, 0.0f},
      {-0.04f, 0.0f},
      {-0.0f, 0.0f},
      {0.96f, 1.0f},
      {Bits(0x3FC66666), 1.6f},  // 1.55f itself, by its bits
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    GameRun galaxy(1, 1);
    Empire e;
    e.rating = c.before;
    galaxy.Put(1, e);
    UpdateEmpireStats(galaxy.Start());
    const float after = galaxy.EmpireAfter(1).rating;
    uint32_t got;
    uint32_t want;
    std::memcpy(&got, &after, 4);
    std::memcpy(&want, &c.after, 4);
    EXPECT_EQ(got, want) << after;
  }
}

TEST(UpdateEmpireStats, FindsTheEmpireThatOwnsEverySystem) {
  struct Case {
    float empires;
    std::vector<int16_t> owners;
    int16_t conqueror;
  };
  const std::vector<Case> cases = {
      {4, {3, 3, 3, 3, 3, 3, 3, 3, 3, 3}, 3},
      {4, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, 1},
      {4, {4, 4, 4, 4, 4, 4, 4, 4, 4, 4}, 4},
      {4, {2, 2, 2, 2, 2, 2, 2, 2, 2, 0}, 0},
      {4, {2, 2, 2, 2, 2, 2, 2, 2, 2, 1}, 0},
      {4, {}, 4},  // no systems: every empire owns them all, the last one stays
      {3.5f, {}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.owners));
    GameRun galaxy(c.empires, static_cast<float>(c.owners.size()));
    for (size_t s = 0; s < c.owners.size(); ++s) {
      galaxy.Put(static_cast<long>(s + 1), MakePlanet(c.owners[s]));
    }
    vd::Run& run = galaxy.Start();
    run.conqueror = 9;
    UpdateEmpireStats(run);
    EXPECT_EQ(run.conqueror, c.conqueror);
  }
}

TEST(UpdateEmpireStats, HandlesALargeGalaxyInOnePass) {
  // 2,000 empires, 20,000 systems, 60,000 squadron slots: a walk per empire would take minutes.
  GameRun galaxy(2000, 20000);
  for (long s = 1; s <= 20000; ++s) {
    galaxy.Put(s, System(static_cast<int16_t>(s % 2001), 10, {0, 1, 0, 0, 0, 0, 0}, 1));
  }
  for (long q = 1; q <= 60000; q += 7) galaxy.Put(q, InFlight(static_cast<int16_t>(q % 2000), {}));
  vd::Run& run = galaxy.Start();
  UpdateEmpireStats(run);
  const Empire e = galaxy.EmpireAfter(7);
  EXPECT_EQ(e.systemCount, 10);
  EXPECT_EQ(e.population, 100);
  EXPECT_EQ(e.shortRangeCount, 10);
}

}  // namespace
}  // namespace vd::test
