// SPDX-License-Identifier: MIT
// The whole-number rounds against the game's step-by-step battle: fed the same draws, every
// battle must end alike, ship for ship, and take exactly the draws the step-by-step one takes.
#include "turn/battle_rounds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "platform/random.h"
#include "turn/battle.h"
#include "turn/turn_fixture.h"

namespace vd {
namespace {

using test::Flight;
using test::MakeEmpire;
using test::MakePlanet;
using Ships = std::array<int16_t, 7>;

// Takes the draws of a SeededRandom stream and writes down every draw the step-by-step battle
// makes in the same place, a draw left out as any value in [0, 1): that battle must then end
// alike. `kTakes`: a draw left out is still taken from the stream, as on the run's own stream
// (OwnStreamDraws), where the rounds may then leave out more; else none is, as on a slot's.
template <bool kTakes>
class RecordingDraws {
 public:
  static constexpr bool kSkipTakesDraws = kTakes;
  static constexpr int kBits = SeededRandom::kBits;
  static constexpr int32_t kMostAhead = SeededRandom::kMostAhead;

  RecordingDraws(uint32_t seed, uint64_t stream) : source_(seed, stream), filler_(seed) {}

  int64_t Scaled(int64_t m) {
    const float r = source_.Next();
    script_.push_back(r);
    return static_cast<int64_t>((static_cast<uint64_t>(m) * Bits(r)) >> 24);
  }
  const uint32_t* Ahead(int32_t n) { return source_.Ahead(n); }
  void Advance(int32_t used) {
    const uint32_t* k = source_.Ahead(used);
    for (int32_t i = 0; i < used; ++i) script_.push_back(static_cast<float>(k[i]) / 16777216.0f);
    source_.Advance(used);
  }
  int32_t TakeUntilZero(int32_t n) {
    int32_t taken = 0;
    while (taken < n && *source_.Ahead(1) != 0) {
      Advance(1);
      ++taken;
    }
    return taken;
  }
  int32_t SumScaled(uint32_t m, int32_t n) {
    int32_t sum = 0;
    for (int32_t i = 0; i < n; ++i) sum += static_cast<int32_t>(Scaled(m));
    return sum;
  }
  void Skip(int32_t n) {
    if constexpr (kTakes) source_.Discard(n);
    static const std::vector<float> kAny = {0.0f, 0.99999994f, 0.5f};
    for (int32_t i = 0; i < n; ++i) {
      const size_t pick = filler_() % 4;
      script_.push_back(pick < kAny.size() ? kAny[pick]
                                           : static_cast<float>(filler_() >> 8) / 16777216.0f);
    }
  }
  const std::vector<float>& Script() const { return script_; }

 private:
  static uint32_t Bits(float r) { return static_cast<uint32_t>(r * 16777216.0f); }

  SeededRandom source_;
  std::mt19937 filler_;
  std::vector<float> script_;
};

struct Ending {
  int16_t owner = 0;
  std::array<float, 7> attacker{};
  std::array<float, 7> defender{};
  std::string console;
  std::string planets;
  std::string squadrons;
  long drawn = -1;
};

// Empire 1 attacks system 7 of empire 2 from slot kSlot, with the run's own tables or others.
constexpr long kSlot = 2;

Ending Fight(const Ships& attacker, const Ships& defender, const std::array<float, 7>* tables,
             const std::vector<float>* script, RunRandom* source) {
  test::TurnFixture game;
  Run& run = game.Start(10, 3, 1, source);
  if (tables != nullptr) {
    run.attackStrength = tables[0];
    run.defenceStrength = tables[1];
    run.hullStrength = tables[2];
  }
  if (script != nullptr) game.random.Script(*script);
  game.Put(1, MakeEmpire("Ann", "Alpha"));
  game.Put(2, MakeEmpire("Bob", "Bravo"));
  Planet planet = MakePlanet(2, 1000);
  planet.ships = defender;
  game.Put(7, planet);
  game.Put(kSlot, Flight(1, 0, 7, 3, attacker));
  run.arrival = {kSlot, 1, 7};
  FightBattle(run);
  return {game.GetPlanet(7).owner,
          run.attackerShips,
          run.defenderShips,
          game.console.Log(),
          game.File("Planet.vda"),
          game.File("Squadron.vda"),
          source != nullptr ? -1 : game.random.Drawn()};
}

Ships RandomSide(std::mt19937& rng, int scale) {
  Ships ships{};
  const int empty = static_cast<int>(rng() % 8);
  for (int c = 1; c <= 6; ++c) {
    if (c == empty) continue;
    ships[c] = static_cast<int16_t>(rng() % static_cast<uint32_t>(scale + 1));
  }
  return ships;
}

// Two battles ended alike: the winner, both sides, the console and the records written.
void ExpectSameBattle(const Ending& a, const Ending& b) {
  EXPECT_EQ(a.owner, b.owner);
  EXPECT_EQ(a.attacker, b.attacker);
  EXPECT_EQ(a.defender, b.defender);
  EXPECT_EQ(a.console, b.console);
  EXPECT_TRUE(a.planets == b.planets);
  EXPECT_TRUE(a.squadrons == b.squadrons);
}

void ExpectSameEnding(const Ships& attacker, const Ships& defender,
                      const std::array<float, 7>* tables, uint32_t seed) {
  std::array<int32_t, 7> wholeAttacker{};
  std::array<int32_t, 7> wholeDefender{};
  for (int c = 1; c <= 6; ++c) {
    wholeAttacker[c] = attacker[c];
    wholeDefender[c] = defender[c];
  }
  combat::BattleTables whole;
  const std::array<float, 7> own[3] = {
      {0, 1, 2, 4, 8, 16, 32}, {0, 2, 3, 6, 12, 24, 48}, {0, 5, 11, 24, 53, 116, 255}};
  const std::array<float, 7>* used = tables != nullptr ? tables : own;
  ASSERT_TRUE(combat::WholeTables(used[0], used[1], used[2], whole));
  const auto belowZero = [](const Ships& side) {
    return std::any_of(side.begin() + 1, side.end(), [](int16_t n) { return n < 0; });
  };
  const bool damaged = belowZero(attacker) || belowZero(defender);
  std::vector<float> script;
  combat::Victor victor;
  if (damaged) {
    RecordingDraws<true> draws(seed, kSlot);
    victor = combat::FightRounds(wholeAttacker, wholeDefender, whole, draws);
    script = draws.Script();
  } else {
    RecordingDraws<false> draws(seed, kSlot);
    victor = combat::FightRounds(wholeAttacker, wholeDefender, whole, draws);
    script = draws.Script();
  }

  const Ending stepwise = Fight(attacker, defender, tables, &script, nullptr);
  EXPECT_EQ(stepwise.drawn, static_cast<long>(script.size()));
  EXPECT_EQ(stepwise.owner, victor == combat::Victor::kAttacker ? 1 : 2);
  for (int c = 1; c <= 6; ++c) {
    EXPECT_EQ(stepwise.attacker[c], static_cast<float>(wholeAttacker[c])) << "class " << c;
    EXPECT_EQ(stepwise.defender[c], static_cast<float>(wholeDefender[c])) << "class " << c;
  }

  RunRandom seeded(seed);
  const Ending fast = Fight(attacker, defender, tables, nullptr, &seeded);
  if (damaged) {
    // A side with a count below zero draws from the run's own stream, as the step-by-step battle
    // always did: the whole-number rounds there, on the real generator, end alike and leave the
    // stream at the same draw, so the battles after them draw alike too.
    SeededRandom runsStream(seed);
    RunRandom unseeded(runsStream);
    ExpectSameBattle(fast, Fight(attacker, defender, tables, nullptr, &unseeded));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(seeded.Own()->Next(), runsStream.Next()) << "draw " << i;
    return;
  }
  // FightBattle takes the whole-number rounds, on the stream of the arrival's slot of the run's
  // own generator, and ends alike.
  ExpectSameBattle(fast, stepwise);
}

TEST(BattleRounds, EndLikeTheStepByStepBattleOnTheSameDraws) {
  std::mt19937 rng(2024);
  int battles = 0;
  for (const int scale : {1, 3, 12, 60, 400, 2500}) {
    for (int i = 0; i < 40; ++i, ++battles) {
      SCOPED_TRACE(testing::Message() << "scale " << scale << ", battle " << i);
      ExpectSameEnding(RandomSide(rng, scale), RandomSide(rng, scale), nullptr, rng());
      if (HasFailure()) return;
    }
  }
  EXPECT_EQ(battles, 240);
}

TEST(BattleRounds, EndLikeTheStepByStepBattleAtTheEdges) {
  const Ships none{};
  const Ships full = {0, 32767, 32767, 32767, 32767, 32767, 32767};
  struct Case {
    Ships attacker;
    Ships defender;
  };
  const std::vector<Case> cases = {
      {none, none},                             // both empty: the defender wins
      {{0, 1}, none},                           // an empty system falls at once
      {none, {0, 0, 0, 0, 0, 0, 1}},            // an empty squadron is repelled
      {{0, 1}, {0, 1}},                         // one ship each: every hit is certain
      {{0, 0, 0, 0, 0, 0, 1}, {0, 5000}},       // a debt carried over many rounds
      {{0, 3000}, {0, 0, 0, 0, 0, 0, 1}},       // frigates against one attackship
      {{0, 0, 0, 0, 0, 0, 32767}, {0, 32767}},  // the largest counts of one class
      {full, {0, 1, 1, 1, 1, 1, 1}},            // the largest fire of a side
      {{0, 1, 1, 1, 1, 1, 1}, full},            // the largest fire of a side, defending
      {{0, 2}, {0, 2}},           // the defender's least fire takes both frigates, just
      {{0, 0, 2}, {0, 0, 1, 1}},  // its least fire leaves one destroyer, its most takes both
      {{0, 0, 1, 0, 0, 0, 1}, {0, 0, 0, 0, 0, 0, 6}},  // one class's hull sets the least needed
  };
  uint32_t seed = 9;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    ExpectSameEnding(c.attacker, c.defender, nullptr, seed++);
  }
  // Around the least fire that surely takes every attacking ship, on many streams.
  for (uint32_t stream = 0; stream < 64; ++stream) {
    SCOPED_TRACE(testing::Message() << "stream " << stream);
    ExpectSameEnding({0, 0, 2}, {0, 0, 1, 1}, nullptr, 1000 + stream);
    ExpectSameEnding({0, 0, 3}, {0, 0, 2, 1}, nullptr, 2000 + stream);
  }
}

// A squadron record a broken disk or door wrote: every count random, at least one below zero.
Ships DamagedSide(std::mt19937& rng, int scale) {
  Ships ships{};
  for (int c = 1; c <= 6; ++c) {
    ships[c] = static_cast<int16_t>(static_cast<int>(rng() % static_cast<uint32_t>(2 * scale + 1)) -
                                    scale);
  }
  const int c = 1 + static_cast<int>(rng() % 6);
  if (ships[c] >= 0) ships[c] = static_cast<int16_t>(-1 - ships[c] % scale);
  return ships;
}

// Counts below zero in the squadron or the garrison: the whole-number rounds take them (the
// defender's volleys at such a side hit it hit by hit once its total is below 2), and must end as
// the step-by-step battle does on the same draws.
TEST(BattleRounds, EndLikeTheStepByStepBattleWithADamagedSquadron) {
  std::mt19937 rng(35);
  for (const int scale : {1, 3, 12, 60, 400, 2500, 32767}) {
    for (int i = 0; i < 30; ++i) {
      SCOPED_TRACE(testing::Message() << "scale " << scale << ", battle " << i);
      const int garrison = std::min(scale, 3000);
      ExpectSameEnding(DamagedSide(rng, scale), RandomSide(rng, garrison), nullptr, rng());
      ExpectSameEnding(RandomSide(rng, garrison), DamagedSide(rng, scale), nullptr, rng());
      if (HasFailure()) return;
    }
  }
  struct Case {
    Ships attacker;
    Ships defender;
  };
  const std::vector<Case> cases = {
      {{0, -1}, {0, 3}},                                 // a total below 1: repelled at once
      {{0, -1}, {}},                                     // both below 1: the defender wins
      {{0, 3, -2}, {0, 4, 1}},                           // a total of 1 with three ships
      {{0, -5, 10}, {0, 30, 5}},                         // below zero first: its share is lost
      {{0, 30000, -29990, 0, 0, 0, 5}, {0, 200, 100}},   // hit past a total of 1
      {{0, 3000, -2000, 40, 0, -7, 30}, {0, 400, 300}},  // mosts beyond the packed totals
      {{0, 1, -32768, 32767, -32768, 32767, 32767}, {0, 32767, 32767}},
      {{0, 32767, 32767, 32767, 32767, 32767, -1}, {0, 1, 1, 1, 1, 1, 1}},
      {{0, 0, 0, 0, 0, -3, 4}, {0, 0, 0, 0, 0, 0, 1}},  // one attackship's debt, round on round
      {{0, 0, 40, -38, 0, 9, 0}, {0, 0, 0, 0, 0, 0, 2000}},  // hits on an empty class 1
      {{0, 0, -9, 30, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 3000}},   // below zero, then empty
      // A garrison below zero (a damaged squadron's survivors landed there, or its record).
      {{0, 40, 20, 10}, {0, -3, 7}},
      {{0, 5}, {0, 0, -4, 2}},                                   // its total below 1: it falls
      {{0, 0, 0, 0, 0, 0, 3000}, {0, 0, -2, 900, 0, -7, 40}},    // hit past a total of 1
      {{0, -2, 3000, 0, 0, 0, 9}, {0, 30000, -29990, 0, 0, 5}},  // both sides below zero
  };
  uint32_t seed = 100;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    ExpectSameEnding(c.attacker, c.defender, nullptr, seed++);
  }
}

// Every class of a damaged squadron, and of a damaged garrison, across the whole 16-bit range,
// the others small or damaged too: every count a record can hold fights alike every way.
TEST(BattleRounds, EndLikeTheStepByStepBattleForEverySixteenBitCount) {
  std::vector<int> counts = {-32768, -32767, -2049, -2048, -2, -1, 0, 1, 2, 2047, 2048, 32766};
  for (int v = -32768; v <= 32767; v += 1031) counts.push_back(v);
  counts.push_back(32767);
  const Ships backgrounds[] = {{0, 7, 3, 2, 1, 1, 1}, {0, 40, -30, 25, -3, 4, 2}};
  const Ships garrison = {0, 20, 10, 5, 3, 2, 1};
  uint32_t seed = 500;
  for (int c = 1; c <= 6; ++c) {
    for (const Ships& background : backgrounds) {
      for (const int v : counts) {
        SCOPED_TRACE(testing::Message() << "class " << c << " holds " << v);
        Ships attacker = background;
        attacker[c] = static_cast<int16_t>(v);
        ExpectSameEnding(attacker, garrison, nullptr, seed++);
        Ships defender = garrison;
        defender[c] = static_cast<int16_t>(v);
        ExpectSameEnding(background, defender, nullptr, seed++);
        if (HasFailure()) return;
      }
    }
  }
}

// Other tables inside the whole-number bounds: strengths and hulls up to 256, a round's fire
// up to 2^23, so the pools reach beyond what the run's own tables ever give.
TEST(BattleRounds, EndLikeTheStepByStepBattleWithOtherTables) {
  const std::array<float, 7> strong[3] = {
      {0, 256, 255, 200, 3, 1, 2}, {0, 1, 2, 3, 128, 255, 256}, {0, 1, 256, 2, 255, 100, 7}};
  const std::array<float, 7> weak[3] = {
      {0, 1, 1, 1, 1, 1, 1}, {0, 1, 1, 1, 1, 1, 1}, {0, 256, 256, 256, 256, 256, 256}};
  std::mt19937 rng(7);
  for (int i = 0; i < 20; ++i) {
    SCOPED_TRACE(i);
    // 2 x 256 x 2,730 x 6 is just below 2^23.
    ExpectSameEnding(RandomSide(rng, 2730), RandomSide(rng, 2730), strong, rng());
    ExpectSameEnding(RandomSide(rng, 400), RandomSide(rng, 400), weak, rng());
  }
}

// The draws the whole-number rounds leave out, and the generator itself, must not change the
// odds: battles fought with the run's own generator end as often in a capture, and with as many
// survivors, as battles fought step by step with the first builds' mt19937.
TEST(BattleRounds, KeepTheOddsOfTheStepByStepBattle) {
  struct Matchup {
    Ships attacker;
    Ships defender;
  };
  const std::vector<Matchup> matchups = {
      {{0, 40, 20, 10, 5, 2}, {0, 30, 15, 8, 4, 2}},  // against a home garrison: about 63 %
      {{0, 0, 0, 10, 0, 0, 2}, {0, 60, 5}},           // large ships against many small: 67 %
  };
  constexpr int kBattles = 3000;
  for (const Matchup& m : matchups) {
    double captures[2] = {0, 0};
    double survivors[2] = {0, 0};
    double survivorSquares[2] = {0, 0};
    for (int i = 0; i < kBattles; ++i) {
      RunRandom seeded(static_cast<uint32_t>(i));
      test::Mt19937Random referenceDraws(static_cast<uint32_t>(i) + 100000);
      RunRandom reference(referenceDraws);
      RunRandom* sources[2] = {&seeded, &reference};
      for (int k = 0; k < 2; ++k) {
        const Ending e = Fight(m.attacker, m.defender, nullptr, nullptr, sources[k]);
        double left = 0;
        for (int c = 1; c <= 6; ++c) left += e.attacker[c];
        captures[k] += e.owner == 1;
        survivors[k] += left;
        survivorSquares[k] += left * left;
      }
    }
    // Four standard errors of the difference of two means.
    const double p = (captures[0] + captures[1]) / (2.0 * kBattles);
    EXPECT_NEAR(captures[0] / kBattles, captures[1] / kBattles,
                4 * std::sqrt(2 * p * (1 - p) / kBattles) + 1e-9);
    const double mean = (survivors[0] + survivors[1]) / (2.0 * kBattles);
    const double variance =
        (survivorSquares[0] + survivorSquares[1]) / (2.0 * kBattles) - mean * mean;
    EXPECT_NEAR(survivors[0] / kBattles, survivors[1] / kBattles,
                4 * std::sqrt(2 * variance / kBattles) + 1e-9);
    EXPECT_GT(p, 0.05);
    EXPECT_LT(p, 0.95);
  }
}

// Outside the bounds the battle goes step by step, with the run's own generator as with any.
TEST(BattleRounds, TakeOnlySidesAndTablesTheyCanFightExactly) {
  const std::array<float, 7> own = {0, 1, 2, 4, 8, 16, 32};
  combat::BattleTables tables;
  const std::array<float, 7> hull = {0, 5, 11, 24, 53, 116, 255};
  EXPECT_TRUE(combat::WholeTables(own, own, hull, tables));
  for (const float bad : {0.0f, -1.0f, 1.5f, 257.0f, NAN, INFINITY}) {
    std::array<float, 7> table = own;
    table[3] = bad;
    EXPECT_FALSE(combat::WholeTables(table, own, hull, tables)) << bad;
    EXPECT_FALSE(combat::WholeTables(own, table, hull, tables)) << bad;
    EXPECT_FALSE(combat::WholeTables(own, own, table, tables)) << bad;
  }

  const combat::WholeSide strength = {0, 256, 256, 256, 256, 256, 256};
  combat::WholeSide whole;
  struct Case {
    std::array<float, 7> ships;
    bool fits;
  };
  const std::vector<Case> cases = {
      {{0, 0, 0, 0, 0, 0, 0}, true},      {{0, 16384, 0, 0, 0, 0, 0}, true},  // fire 2^23 exactly
      {{0, 16384, 1, 0, 0, 0, 0}, false},                                     // one ship more
      {{0, -1, 0, 0, 0, 0, 0}, false},  // a negative count written elsewhere
      {{0, 0, 0, 0, 0, 0.5f, 0}, false},  {{0, 0, 0, 0, 0, 0, 32768}, false},
      {{0, 0, NAN, 0, 0, 0, 0}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(combat::WholeSideFits(c.ships, strength, whole), c.fits) << c.ships[1];
    // Counts a record can hold fit alike as they are stored, with the same whole counts.
    std::array<int16_t, 7> stored{};
    bool storable = true;
    for (int k = 1; k <= 6; ++k) {
      storable = storable && c.ships[k] >= -32768 && c.ships[k] <= 32767 &&
                 static_cast<float>(static_cast<int16_t>(c.ships[k])) == c.ships[k];
      if (storable) stored[k] = static_cast<int16_t>(c.ships[k]);
    }
    if (!storable) continue;
    combat::WholeSide fromStored;
    EXPECT_EQ(combat::WholeSideFits(stored, strength, fromStored), c.fits) << c.ships[1];
    if (c.fits) {
      EXPECT_EQ(fromStored, whole);
    }
  }

  // Counts below zero fit the rounds on the run's own stream (they fire nothing); too much fire
  // from the others still does not.
  const struct {
    std::array<int16_t, 7> ships;
    bool fits;
  } squadrons[] = {
      {{0, -2, 5, 0, 0, 0, 0}, true},
      {{0, -32768, -32768, -32768, -32768, -32768, -32768}, true},
      {{0, 16384, -32768, 0, 0, 0, 0}, true},  // fire 2^23 exactly
      {{0, 16384, 1, -5, 0, 0, 0}, false},
  };
  for (const auto& q : squadrons) {
    combat::WholeSide fromStored;
    EXPECT_EQ(combat::DamagedSideFits(q.ships, strength, fromStored), q.fits) << q.ships[1];
    for (int c = 1; c <= 6; ++c) EXPECT_EQ(fromStored[c], q.ships[c]);
  }
  // With the seeded draws such a side is fought from the run's own stream: it ends as the
  // battle without a battle seed, step by step on those draws, does.
  const std::vector<std::pair<Ships, Ships>> damaged = {
      {{0, -2, 5}, {0, 4, 1}},
      {{0, 3000, -2000, 40, 0, -7, 30}, {0, 400, 300}},
      {{0, -1, 0, 32767, 1, -1, 32766}, {0, 900, 500, 200, 100, 50, 25}},
  };
  for (const auto& [attacker, defender] : damaged) {
    RunRandom seeded(3);
    const Ending ending = Fight(attacker, defender, nullptr, nullptr, &seeded);
    SeededRandom runsStream(3);
    RunRandom unseeded(runsStream);
    const Ending stepwise = Fight(attacker, defender, nullptr, nullptr, &unseeded);
    ExpectSameBattle(ending, stepwise);
  }
}

}  // namespace
}  // namespace vd
