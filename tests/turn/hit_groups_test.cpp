// SPDX-License-Identifier: MIT
// The volley's hits on a side of many ships, taken sixteen at a time, against the same hits
// taken one by one: the same pool left, the same totals, the same draws used.
#include "turn/hit_groups.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "platform/random.h"
#include "turn/battle_rounds.h"

namespace vd {
namespace {

using combat::WholeSide;
using Totals = std::array<uint32_t, 5>;

// The draws of a SeededRandom stream through Ahead and Advance only, counting those used.
class CountedDraws {
 public:
  static constexpr int kBits = SeededRandom::kBits;
  static constexpr int32_t kMostAhead = SeededRandom::kMostAhead;
  explicit CountedDraws(uint32_t seed) : source_(seed) {}
  const uint32_t* Ahead(int32_t n) { return source_.Ahead(n); }
  void Advance(int32_t used) {
    source_.Advance(used);
    used_ += used;
  }
  long Used() const { return used_; }
  uint32_t Next() { return *source_.Ahead(1); }

 private:
  SeededRandom source_;
  long used_ = 0;
};

struct Volley {
  int32_t left;
  int32_t total;
  Totals upTo;
  long used;
  uint32_t next;
};

Volley OneByOne(Totals upTo, int32_t total, int32_t pool, const WholeSide& hull, uint32_t seed) {
  CountedDraws draws(seed);
  const int32_t left = combat::rounds::HitsWithDraws(
      total, pool, hull, draws, [&upTo](uint32_t r) { return combat::rounds::HitTotals(upTo, r); });
  return {left, total, upTo, draws.Used(), draws.Next()};
}

Volley InGroups(Totals upTo, int32_t total, int32_t pool, const WholeSide& hull, uint32_t seed) {
  CountedDraws draws(seed);
  const int32_t left = combat::rounds::HitsInGroups(total, pool, hull, draws, upTo);
  return {left, total, upTo, draws.Used(), draws.Next()};
}

// A side as its running totals (the most of the totals up to each class, as Volley gives them
// for a side with counts below zero too).
Totals TotalsOf(const WholeSide& ships, int32_t& total) {
  Totals upTo{};
  int32_t running = 0;
  int32_t most = 0;
  for (int c = 1; c <= 5; ++c) {
    running += ships[c];
    most = std::max(most, running);
    upTo[static_cast<size_t>(c - 1)] = static_cast<uint32_t>(most);
  }
  total = running + ships[6];
  return upTo;
}

TEST(HitGroups, EndAsTheHitsOneByOne) {
  const WholeSide ownHull = {0, 5, 11, 24, 53, 116, 255};
  // Other hulls: steps down as well as up, and the largest the rounds allow.
  const WholeSide otherHull = {0, 256, 1, 200, 3, 256, 7};
  std::mt19937 rng(3535);
  const auto count = [&rng](int most) { return static_cast<int32_t>(rng() % (most + 1)); };
  int groupsSure = 0;
  for (int i = 0; i < 3000; ++i) {
    WholeSide ships{};
    switch (i % 4) {
      case 0:  // thousands in every class
        for (int c = 1; c <= 6; ++c) ships[c] = count(32767);
        break;
      case 1:  // small classes between large ones: totals close together, hits near them
        for (int c = 1; c <= 6; ++c) ships[c] = c % 2 == 0 ? count(20) : count(32767);
        break;
      case 2:  // counts below zero, as a damaged record holds them
        for (int c = 1; c <= 6; ++c) ships[c] = count(65535) - 32768;
        break;
      default:  // just above the packed totals' limit
        for (int c = 1; c <= 6; ++c) ships[c] = count(700);
        break;
    }
    int32_t total = 0;
    const Totals upTo = TotalsOf(ships, total);
    if (total < 2) continue;
    // Pools that end the volley in its first group, inside a later one, past many Aheads, or
    // not at all (a debt: one hit).
    const int32_t pools[] = {-300, 1, 17, count(4000), count(200000), count(8388608)};
    const WholeSide& hull = i % 3 == 0 ? otherHull : ownHull;
    for (const int32_t pool : pools) {
      SCOPED_TRACE(testing::Message() << "side " << i << " pool " << pool);
      const uint32_t seed = rng();
      const Volley expected = OneByOne(upTo, total, pool, hull, seed);
      const Volley got = InGroups(upTo, total, pool, hull, seed);
      ASSERT_EQ(got.left, expected.left);
      ASSERT_EQ(got.total, expected.total);
      ASSERT_EQ(got.upTo, expected.upTo);
      ASSERT_EQ(got.used, expected.used);
      ASSERT_EQ(got.next, expected.next);
      groupsSure += got.used >= combat::rounds::kHitGroup;
    }
  }
  EXPECT_GT(groupsSure, 1000);
}

// A group is taken whole only when no hit's R lies within its place in the group below a
// total: at the edge, one more lowers the total below R.
TEST(HitGroups, AreUnsureOnlyNearATotal) {
  // R = 1 + floor(scale x k / 2^24): with k = 2^23 and scale 2 x (n - 1), R is n.
  std::array<uint32_t, combat::rounds::kHitGroup> k;
  k.fill(uint32_t{1} << 23);
  const std::array<int32_t, 5> step = {1, 1, 1, 1, 1};
  combat::rounds::HitGroup group;
  // Hit j has scale 30000 - j, so R = 1 + (30000 - j) / 2 = 15001 - j / 2 (whole halves down).
  for (uint32_t j = 1; j < combat::rounds::kHitGroup; ++j) {
    const uint32_t r = 1 + (30000 - j) / 2;
    SCOPED_TRACE(j);
    // The third total less than j above hit j's R: the hits before it may have brought it
    // below R. Twenty above: every hit's R lies farther below it than its place in the group.
    const Totals close = {100, 200, r + j - 1, 40000, 40000};
    const Totals clear = {100, 200, r + 20, 40000, 40000};
    EXPECT_FALSE(combat::rounds::FindHitGroup(k.data(), 30000, close, 5, step, group));
    EXPECT_TRUE(combat::rounds::FindHitGroup(k.data(), 30000, clear, 5, step, group));
  }
  ASSERT_TRUE(
      combat::rounds::FindHitGroup(k.data(), 30000, {100, 200, 300, 40000, 40000}, 5, step, group));
  for (size_t j = 0; j < group.r.size(); ++j) {
    EXPECT_EQ(group.r[j], 1 + (30000 - j) / 2);
    EXPECT_EQ(group.cost[j], 5 + 3);  // above three totals: class 4
  }
}

}  // namespace
}  // namespace vd
