// SPDX-License-Identifier: MIT
// Three months of a crowded galaxy as `vdnight --seed S` resolves them, on one processor and on
// all the test may use, against the same expected files on every host. A real run fights its
// battles on worker threads, each battle drawing from its squadron slot's stream of the seed
// (the step-by-step battles of sides too big for whole numbers from the run's own stream): a
// battle that draws from another stream, or a month that depends on the threads, changes
// these bytes. And one month of a smaller such galaxy whose squadron records hold damaged
// counts (below zero among them), which the worker threads fight too.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "support/expect_files.h"
#include "support/game_builder.h"
#include "support/test_support.h"

#if defined(__linux__)
#include <sched.h>
#endif

namespace vd {
namespace {

using test::Flight;
using test::GameBuilder;
using test::MakeEmpire;
using test::MakePlanet;

const std::string kFixture = std::string(VD_FIXTURE_DIR) + "/seeded_months";
const uint32_t kSeeds[] = {2718, 31415, 4242};

constexpr int kSystems = 48;
constexpr int kEmpires = 280;  // 8,400 squadron slots: two windows of the battles ahead
constexpr int kPlayers = 12;

// Twelve players crowding 48 systems: each month about a thousand arrivals at a few systems
// each, so systems change hands several times a month and within a window of slots as well as
// across its edge; squadrons and garrisons of 32,767 ships in a class (too big for the
// whole-number battle, and filled to the cap by landings); a class below zero; destinations
// past the last system; empire 12 idle long enough to be reclaimed in the second month.
GameBuilder CrowdedGalaxy(int systems = kSystems, int empires = kEmpires) {
  GameBuilder g;
  g.config = GameBuilder::Config(std::to_string(systems), std::to_string(empires), "1");
  std::mt19937 rng(20261221);
  auto below = [&rng](uint32_t n) { return rng() % n; };
  auto count = [&below](uint32_t most) { return static_cast<int16_t>(below(most + 1)); };
  for (int e = 1; e <= empires; ++e) {
    const std::string n = std::to_string(e);
    Empire empire =
        e <= kPlayers ? MakeEmpire("Player " + n, "Empire " + n) : MakeEmpire("EMPTY", "");
    empire.rating = 1.5f;
    empire.resource1 = 60;
    empire.resource2 = 10;
    if (e <= kPlayers) {
      empire.systemCount = 1;
      empire.lastPlayed = static_cast<int16_t>(e == kPlayers ? -13 : 0);
    }
    g.Put(e, empire);
  }
  for (int s = 1; s <= systems; ++s) {
    const auto owner =
        static_cast<int16_t>(s <= kPlayers ? s : (below(3) == 0 ? 1 + below(kPlayers) : 0));
    Planet planet = MakePlanet(owner, static_cast<int32_t>(1000 + below(50000)));
    planet.growthRate = static_cast<int32_t>(below(12));
    planet.yield1 = static_cast<float>(10 + below(90));
    planet.yield2 = static_cast<float>(10 + below(90));
    for (int c = 1; c <= 6; ++c) planet.ships[c] = count(20);
    // A class below zero, which only the step-by-step battle takes, at a small garrison: once
    // it falls, the walk fights the battles there itself, close ones among them.
    if (s % 11 == 0) {
      for (int c = 1; c <= 6; ++c) planet.ships[c] = count(3);
      planet.ships[3] = -2;
    }
    if (s % 13 == 0) planet.ships[6] = 32767;
    if (s % 17 == 0) planet.ships[1] = 32760;
    planet.shortRange = static_cast<int16_t>(below(2));
    planet.midRange = static_cast<int16_t>(below(2));
    g.Put(s, planet);
  }
  for (long slot = 1; slot <= long{empires} * 30; ++slot) {
    if (below(10) < 3) continue;  // an empty slot
    const auto owner = static_cast<int16_t>(1 + below(kPlayers));
    // Mostly the first 16 systems, so arrivals at one system follow each other closely.
    const auto destination =
        static_cast<int16_t>(below(4) == 0 ? 1 + below(systems + 2) : 1 + below(16));
    const auto speed = static_cast<int16_t>(1 + below(4));
    // Arrives in month 1, 2 or 3, or later.
    const auto distance =
        static_cast<int16_t>(speed * static_cast<int16_t>(below(4)) + 1 + below(speed));
    std::array<int16_t, 7> ships{};
    for (int c = 1; c <= 6; ++c) ships[c] = count(below(3) == 0 ? 40 : 6);
    if (below(300) == 0) ships[1] = 32767;
    if (below(500) == 0) ships[6] = 32767;
    g.Put(slot, Flight(owner, distance, destination, speed, ships));
  }
  g.files[kMessageFile] = "";
  g.date = GameDate{12, 3000, 0};
  g.today = true;
  g.yesterday = true;
  return g;
}

// A smaller crowded galaxy whose squadron records a broken disk or door has written: in one
// squadron in eight, the six counts random, at least one below zero. The whole-number battles
// take them, on worker threads as any other.
GameBuilder DamagedGalaxy() {
  GameBuilder g = CrowdedGalaxy(24, 100);
  std::mt19937 rng(35);
  for (Squadron& q : g.squadrons) {
    if (q.owner <= 0 || rng() % 8 != 0) continue;
    bool negative = false;
    for (int c = 1; c <= 6; ++c) {
      q.ships[c] = static_cast<int16_t>(static_cast<int32_t>(rng() % 65536) - 32768);
      negative = negative || q.ships[c] < 0;
    }
    if (!negative)
      q.ships[1 + rng() % 6] = static_cast<int16_t>(-1 - static_cast<int32_t>(rng() % 32768));
  }
  return g;
}

// Restricts this thread, and so the programs it starts, to its first `count` processors (0:
// all of them); gives back the number it may now use.
int UseProcessors(int count) {
#if defined(__linux__)
  static const cpu_set_t all = [] {
    cpu_set_t set;
    CPU_ZERO(&set);
    sched_getaffinity(0, sizeof set, &set);
    return set;
  }();
  cpu_set_t set = all;
  if (count > 0) {
    CPU_ZERO(&set);
    for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < count; ++cpu) {
      if (CPU_ISSET(cpu, &all)) {
        CPU_SET(cpu, &set);
        ++taken;
      }
    }
  }
  EXPECT_EQ(sched_setaffinity(0, sizeof set, &set), 0);
  return CPU_COUNT(&set);
#else
  (void)count;
  return 0;
#endif
}

// The game directory after a month for each seed, and each month's exit status and console
// output.
std::map<std::string, std::string> Months(const GameBuilder& galaxy,
                                          const std::vector<uint32_t>& seeds) {
  test::TempDir dir;
  galaxy.WriteTo(dir.Path());
  std::string console;
  for (const uint32_t seed : seeds) {
    const auto result =
        test::RunProgram(VDNIGHT_PATH, {"--seed", std::to_string(seed), "vorandia.cfg"}, dir.Path(),
                         {.seconds = 600});
    console += "--seed " + std::to_string(seed) + ": exit status " + std::to_string(result.status) +
               "\n" + result.out + result.err;
  }
  std::map<std::string, std::string> files = test::Snapshot(dir.Path());
  files["console.log"] = console;
  return files;
}

std::map<std::string, std::string> ThreeMonths() {
  return Months(CrowdedGalaxy(), {std::begin(kSeeds), std::end(kSeeds)});
}

void ExpectFixture(const std::map<std::string, std::string>& result,
                   const std::string& fixture = kFixture) {
  test::ExpectSameFiles(test::Snapshot(fixture), result);
}

// VD_WRITE_FIXTURE=DIR writes what this build gives instead, to make the expected files.
bool WroteFixture(const std::map<std::string, std::string>& result) {
  const char* out = std::getenv("VD_WRITE_FIXTURE");
  if (out == nullptr) return false;
  std::filesystem::create_directories(out);
  for (const auto& [name, bytes] : result) test::WriteFile(std::string(out) + "/" + name, bytes);
  return true;
}

TEST(SeededMonths, ACrowdedGalaxyGivesTheSameBytesOnOneProcessorAndOnAll) {
  const int all = UseProcessors(0);
  const std::map<std::string, std::string> result = ThreeMonths();
  if (WroteFixture(result)) GTEST_SKIP() << "wrote " << result.size() << " files";
  {
    SCOPED_TRACE(std::to_string(all) + " processors");
    ExpectFixture(result);
  }
  // The months must have been crowded as meant.
  const std::string& console = result.at("console.log");
  EXPECT_EQ(console.find("exit status 1"), std::string::npos);
  EXPECT_NE(result.at("Today.Vda").find("was captured by"), std::string::npos);
  if (all > 1) {
    SCOPED_TRACE("1 processor");
    UseProcessors(1);
    ExpectFixture(ThreeMonths());
    UseProcessors(0);
  }
}

const std::string kDamagedFixture = std::string(VD_FIXTURE_DIR) + "/damaged_month";

TEST(SeededMonths, DamagedSquadronsGiveTheSameBytesOnOneProcessorAndOnAll) {
  const int all = UseProcessors(0);
  const std::map<std::string, std::string> result = Months(DamagedGalaxy(), {35});
  if (WroteFixture(result)) GTEST_SKIP() << "wrote " << result.size() << " files";
  {
    SCOPED_TRACE(std::to_string(all) + " processors");
    ExpectFixture(result, kDamagedFixture);
  }
  EXPECT_EQ(result.at("console.log").find("exit status 1"), std::string::npos);
  EXPECT_NE(result.at("Today.Vda").find("was captured by"), std::string::npos);
  if (all > 1) {
    SCOPED_TRACE("1 processor");
    UseProcessors(1);
    ExpectFixture(Months(DamagedGalaxy(), {35}), kDamagedFixture);
    UseProcessors(0);
  }
}

// Twelve battles of one damaged squadron each, one at every home system, as the step-by-step
// battle fights them (the whole-number one must end each the same): counts below zero beside
// full classes of 32,767, a side of a few ships with -3s, every class -1. The galaxy is
// `vdtool new --systems 12 --empires 12 --players 12 --fleets busy --seed 20270103` with every
// squadron slot emptied but each empire's first, which flies at the next empire's home system
// with these counts:
//   (-1 0 32767 1 -1 32766) (2499 0 -3 0 0 -3) (32767 -1 1 0 -1 0) (-1 0 0 32766 -1 0)
//   (3423 0 0 0 1 -2549) (0 -1 32766 0 32767 32766) (1 1 32767 0 1 -1)
//   (11677 23493 -4846 2167 -20132 16938) (-7179 -5 0 31511 -2102 25442)
//   (0 32767 32767 1 0 -32768) (-1 -1 -1 -1 -1 -1) (1 0 0 0 0 -1)
const std::string kDamagedBattles = std::string(VD_FIXTURE_DIR) + "/damaged_battles";

std::map<std::string, std::string> FixtureMonth(const std::string& fixture, const char* seed) {
  test::TempDir dir;
  for (const auto& [name, bytes] : test::Snapshot(fixture + "/before"))
    test::WriteFile(dir / name, bytes);
  const auto result =
      test::RunProgram(VDNIGHT_PATH, {"--seed", seed, "vorandia.cfg"}, dir.Path(), {.seconds = 60});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "");
  std::map<std::string, std::string> files = test::Snapshot(dir.Path());
  files["console.log"] = result.out;
  return files;
}

// The fixture's month comes out as its `after` on all the processors and on one.
void ExpectFixtureMonthOnOneProcessorAndAll(const std::string& fixture, const char* seed) {
  const int all = UseProcessors(0);
  {
    SCOPED_TRACE(std::to_string(all) + " processors");
    ExpectFixture(FixtureMonth(fixture, seed), fixture + "/after");
  }
  if (all > 1) {
    SCOPED_TRACE("1 processor");
    UseProcessors(1);
    ExpectFixture(FixtureMonth(fixture, seed), fixture + "/after");
    UseProcessors(0);
  }
}

TEST(SeededMonths, EachDamagedSquadronEndsItsBattleAsTheStepByStepBattleDoes) {
  ExpectFixtureMonthOnOneProcessorAndAll(kDamagedBattles, "7");
}

// Garrisons with counts below zero too, as the step-by-step battle left them: a scattered busy
// galaxy (`vdtool new --systems 24 --empires 24 --players 24 --seed 20270104 --fleets busy
// --scatter`) in which 77 of the squadrons in flight and 7 of the systems hold damaged counts
// (random 16-bit numbers or a mix of 0, 1, 5, 40, 300, -1, -3, -50, 32767 and -32768, at least
// one below zero), so that 64 battles have a damaged squadron, 32 a damaged garrison and 10
// both; `after` is that month with --seed 11 as the step-by-step battle fought it.
const std::string kDamagedGarrisons = std::string(VD_FIXTURE_DIR) + "/damaged_garrisons";

TEST(SeededMonths, DamagedGarrisonsEndTheirBattlesAsTheStepByStepBattleDoes) {
  ExpectFixtureMonthOnOneProcessorAndAll(kDamagedGarrisons, "11");
}

}  // namespace
}  // namespace vd
