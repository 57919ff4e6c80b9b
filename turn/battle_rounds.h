// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>

#include "platform/random.h"
#include "turn/combat_steps.h"
#include "turn/hit_groups.h"

namespace vd::combat {

// A battle's rounds in whole numbers, for sides and tables where every step of the game's
// arithmetic is exact (WholeTables, WholeSideFits, DamagedSideFits): counts a record can hold,
// strengths and hulls of 1 to 256, and a round's fire of at most kPoolLimit, so every total, ship
// index and pool is a whole number a single holds and no floor rounds. Each step is the integer
// form of the step in turn/combat_steps.h that the game's own loop takes (GatherDamage,
// CombatRounds).
using WholeSide = std::array<int32_t, 7>;

enum class Victor { kAttacker, kDefender };

struct BattleTables {
  WholeSide attack{};
  WholeSide defence{};
  WholeSide hull{};
};

// The tables as whole numbers, when each strength and hull is one from 1 to 256. A debt a pool
// carries grows only while its side fires less than one hull a round, so below 128 ships, and
// each round costs the side a ship: it stays above -128 x 256.
bool WholeTables(const Side& attack, const Side& defence, const Side& hull, BattleTables& tables);

// The side's counts, when each is a whole number from 0 to 32,767 and a round's fire (each ship
// at most twice its strength) is at most kPoolLimit.
bool WholeSideFits(const Side& ships, const WholeSide& strength, WholeSide& whole);
// The same for counts as a record holds them: whole numbers already, so only a negative one or
// too much fire does not fit.
bool WholeSideFits(const std::array<int16_t, 7>& ships, const WholeSide& strength,
                   WholeSide& whole);
// A side's counts as its record holds them, those below zero included (a broken disk or door
// writes them): they fire nothing and, hit, become 0 (rounds::Volley), so only too much fire
// does not fit. The rounds take such a side draw for draw as the step-by-step battle does; the
// battle fights it from the run's own stream (OwnStreamDraws), battle after battle, as seeded
// months always fought it, so it is never one of the battles fought ahead.
bool DamagedSideFits(const std::array<int16_t, 7>& ships, const WholeSide& strength,
                     WholeSide& whole);

// The run's own stream as the rounds take it, for a battle fought on it: each draw the
// step-by-step battle makes is taken, those the rounds skip included (SeededRandom::Skip makes
// none), so that the battles after this one draw what they always drew.
class OwnStreamDraws {
 public:
  static constexpr bool kSkipTakesDraws = true;
  static constexpr int kBits = SeededRandom::kBits;
  static constexpr int32_t kMostAhead = SeededRandom::kMostAhead;

  explicit OwnStreamDraws(SeededRandom& draws) : draws_(draws) {}

  int32_t SumScaled(uint32_t m, int32_t n) { return draws_.SumScaled(m, n); }
  void Skip(int32_t n) { draws_.Discard(n); }
  const uint32_t* Ahead(int32_t n) { return draws_.Ahead(n); }
  void Advance(int32_t used) { draws_.Advance(used); }
  int32_t TakeUntilZero(int32_t n) { return draws_.TakeUntilZero(n); }

 private:
  SeededRandom& draws_;
};

// Draws whose Skip takes the draws it leaves out, as OwnStreamDraws does; a slot's stream
// (SeededRandom) makes none.
template <typename Draws>
concept SkipTakesDraws = Draws::kSkipTakesDraws;

namespace rounds {

// The most ships a side may have for its volleys to be taken in packed totals (Volley).
inline constexpr int32_t kPackedShips = 2047;

inline int32_t Total(const WholeSide& ships) {
  return ships[1] + ships[2] + ships[3] + ships[4] + ships[5] + ships[6];
}

// GatherDamage: each ship adds s + floor((s - 1) x r + 1) = s + 1 + floor((s - 1) x r). For a
// strength of 1 or 2 that is s + 1 whatever the draw. A count below 1 fires nothing.
template <typename Draws>
int32_t Gather(const WholeSide& ships, const WholeSide& strength, Draws& draws) {
  int32_t fire = 0;
  for (int c = 1; c <= 6; ++c) {
    const int32_t n = ships[c];
    if (n <= 0) continue;
    const int32_t s = strength[c];
    fire += n * (s + 1);
    if (s <= 2) {
      draws.Skip(n);
    } else {
      fire += draws.SumScaled(static_cast<uint32_t>(s - 1), n);
    }
  }
  return fire;
}

// GatherDamage's draws when its fire will never be spent: one a ship, none of which can change
// the battle's ending.
template <typename Draws>
void SkipGather(const WholeSide& ships, Draws& draws) {
  for (int c = 1; c <= 6; ++c) {
    if (ships[c] > 0) draws.Skip(ships[c]);
  }
}

// The hits of a volley that each take a draw, while the side has two ships or more, in runs of
// the draws seen ahead: `run(k, most, scale, left)` takes hits with the draws k[0], k[1], ...
// (at least one, at most `most`; the j-th with the scale T - 1 - j, where `scale` is T - 1),
// while the pool `left` is at least 1 after each, and gives back how many it took. The volley
// goes on while the pool is at least 1, but always hits once. Returns what is left of the
// pool; `total` ends as the ships left.
template <typename Draws, typename Run>
int32_t HitsInRuns(int32_t& total, int32_t left, Draws& draws, Run&& run) {
  bool first = true;
  while (total >= 2 && (first || left >= 1)) {
    first = false;
    // At most total - 1 hits still take a draw, so none of these is wasted but the last.
    const int32_t most = total - 1 < Draws::kMostAhead ? total - 1 : Draws::kMostAhead;
    const int32_t used = run(draws.Ahead(most), most, static_cast<uint64_t>(total - 1), left);
    draws.Advance(used);
    total -= used;
  }
  return left;
}

// The hits with draws one at a time: each falls on the class `hit` names for
// R = floor((T - 1) x r + 1) (and takes the ship from it), and costs the pool the class's hull.
template <typename Draws, typename Hit>
int32_t HitsWithDraws(int32_t& total, int32_t left, const WholeSide& hull, Draws& draws,
                      Hit&& hit) {
  return HitsInRuns(total, left, draws,
                    [&hull, &hit](const uint32_t* k, int32_t most, uint64_t scale, int32_t& pool) {
                      int32_t used = 0;
                      do {
                        const auto r =
                            static_cast<uint32_t>(1 + ((scale * k[used]) >> Draws::kBits));
                        ++used;
                        --scale;
                        pool -= hull[hit(r)];
                      } while (pool >= 1 && used < most);
                      return used;
                    });
}

// One hit on a side given as its five running totals (Volley): the class is one more than the
// number of totals below R, and the totals that hold R lose the ship.
inline int HitTotals(std::array<uint32_t, 5>& upTo, uint32_t r) {
  int c = 1;
  for (uint32_t& up : upTo) {
    const uint32_t below = up < r;
    c += static_cast<int>(below);
    up = up + below - 1;
  }
  return c;
}

// HitsWithDraws for a side of many ships, given as its five running totals (HitTotals), taken
// sixteen hits at a time against the totals as the group found them. The totals never fall
// from one class to the next, so the classes below R are the first ones and a hit's cost is
// the first class's hull and the steps from class to class up to its own. The hits before one
// in the group have lowered each total by at most their number j, so against the totals as
// they stand the hit falls alike unless R lies within j below a total; one group in some tens
// has such a hit when the side has thousands of ships, and that group goes hit by hit.
template <typename Draws>
int32_t HitsInGroups(int32_t& total, int32_t left, const WholeSide& hull, Draws& draws,
                     std::array<uint32_t, 5>& upTo) {
  std::array<int32_t, 5> step;
  for (int i = 0; i < 5; ++i) step[static_cast<size_t>(i)] = hull[i + 2] - hull[i + 1];
  return HitsInRuns(
      total, left, draws, [&](const uint32_t* k, int32_t most, uint64_t scale, int32_t& pool) {
        int32_t used = 0;
        HitGroup group;
        while (used < most) {
          if (used + kHitGroup <= most && scale < kGroupScaleLimit &&
              FindHitGroup(k + used, static_cast<uint32_t>(scale), upTo, hull[1], step, group)) {
            // Every hit of the group falls as against the totals as they stand: those up to the
            // one that leaves the pool below 1 are taken.
            int taken = kHitGroup;
            for (int j = 0; j < kHitGroup; ++j) {
              pool -= group.cost[static_cast<size_t>(j)];
              if (pool < 1) {
                taken = j + 1;
                break;
              }
            }
            for (uint32_t& up : upTo) {
              uint32_t lost = 0;
              for (int j = 0; j < taken; ++j) {
                lost += static_cast<uint32_t>(up >= group.r[static_cast<size_t>(j)]);
              }
              up -= lost;
            }
            used += taken;
            scale -= static_cast<uint64_t>(taken);
          } else {
            // Past the groups, or a group with a hit too close to a total: hit by hit, a group's
            // worth.
            const int32_t end = most - used < kHitGroup ? most : used + kHitGroup;
            do {
              const auto r = static_cast<uint32_t>(1 + ((scale * k[used]) >> Draws::kBits));
              ++used;
              --scale;
              pool -= hull[HitTotals(upTo, r)];
            } while (pool >= 1 && used < end);
          }
          if (pool < 1) break;
        }
        return used;
      });
}

// The hits on a side of many ships: in groups where the processor takes a group's sixteen in
// one go (HitGroupsPay), else one by one, which is then the faster.
template <typename Draws>
int32_t HitsOnManyShips(int32_t& total, int32_t left, const WholeSide& hull, Draws& draws,
                        std::array<uint32_t, 5>& upTo) {
  if (HitGroupsPay()) return HitsInGroups(total, left, hull, draws, upTo);
  return HitsWithDraws(total, left, hull, draws,
                       [&upTo](uint32_t r) { return HitTotals(upTo, r); });
}

// A volley from this pool takes every ship of the side, all its counts 0 or more, whatever the
// draws: the pool leaves at least 1 after every hit but the last, each hit costing at most the
// largest hull among the side's classes, so the volley goes on to its last ship.
inline bool TakesEveryShip(const WholeSide& target, int64_t pool, const WholeSide& hull) {
  int32_t heaviest = 0;
  for (int c = 1; c <= 6; ++c) {
    if (target[c] < 0) return false;
    if (target[c] > 0 && hull[c] > heaviest) heaviest = hull[c];
  }
  return pool - int64_t{Total(target) - 1} * heaviest >= 1;
}

// The same with each class's hulls counted: after any hits short of the last ship, the pool
// has paid at most the side's whole hull less the lightest hull still present, so a pool above
// that by 1 goes on to the last ship. Closer than TakesEveryShip, and taken only where the
// draws a volley leaves out are taken all the same (SkipTakesDraws): on a slot's stream the
// bound above decides which draws are made, and so every later draw.
inline bool TakesEveryShipCounted(const WholeSide& target, int64_t pool, const WholeSide& hull) {
  int64_t whole = 0;
  int32_t lightest = 0;
  for (int c = 1; c <= 6; ++c) {
    if (target[c] < 0) return false;
    if (target[c] == 0) continue;
    whole += int64_t{target[c]} * hull[c];
    if (lightest == 0 || hull[c] < lightest) lightest = hull[c];
  }
  return pool - (whole - lightest) >= 1;
}

template <typename Draws>
bool TakesEveryShipFor(const WholeSide& target, int64_t pool, const WholeSide& hull) {
  if constexpr (SkipTakesDraws<Draws>) {
    return TakesEveryShipCounted(target, pool, hull);
  } else {
    return TakesEveryShip(target, pool, hull);
  }
}

// The least fire a side gathers: each ship its strength and 1 (a count below 1 fires nothing).
inline int64_t LeastFire(const WholeSide& ships, const WholeSide& strength) {
  int64_t least = 0;
  for (int c = 1; c <= 6; ++c) {
    if (ships[c] > 0) least += int64_t{ships[c]} * (strength[c] + 1);
  }
  return least;
}

// The attacker falls in the defender's next volley whatever the draws: even the least fire the
// defender gathers (each ship its strength and 1), with the pool it holds, takes every ship.
template <typename Draws>
bool SurelyFalls(const WholeSide& attacker, const WholeSide& defender, int32_t pool,
                 const BattleTables& tables) {
  return TakesEveryShipFor<Draws>(attacker, pool + LeastFire(defender, tables.defence),
                                  tables.hull);
}

// The hits of a volley at a side with a count below zero (a record written elsewhere) once its
// total T is below 2, hit by hit as the game's own volley: each takes FirstClassHolding (a class
// with a ship left when none holds R), and a count below zero that is hit becomes 0. With T = 1,
// R is 1 whatever the draw; below that, R = floor((T - 1) x r + 1) lies in T..1
// (FloorOfScaledWholeDraw) and may fall on a class at or below zero, which raises T again.
//
// While T is at most 1 and class 1 has a ship, R is at most 1, so class 1 holds it whatever the
// draw: those hits are counted at once, and so are those on an empty class 1 (below).
template <typename Draws>
int32_t HitsAtDamaged(WholeSide& target, int32_t left, const WholeSide& hull, Draws& draws) {
  int32_t total = Total(target);
  bool first = true;
  while (first || left >= 1) {
    if (total <= 1 && target[1] >= 1) {
      // Enough hits to bring the pool below 1 (at least the one a volley always makes).
      const int32_t wanted = left >= 1 ? (left - 1) / hull[1] + 1 : 1;
      const int32_t hits = wanted < target[1] ? wanted : target[1];
      draws.Skip(hits);
      target[1] -= hits;
      total -= hits;
      left -= hits * hull[1];
      first = false;
      if (target[1] == 0 && target[2] < 1 && target[3] < 1 && target[4] < 1 && target[5] < 1 &&
          target[6] < 1) {
        left = 0;
      }
      continue;
    }
    if (total < 1 && target[1] == 0) {
      // R is 1 for a draw of 0 and at most 0 for any other, which class 1 holds with no ship to
      // lose: each such hit costs the pool class 1's hull and changes nothing else. They are
      // counted at once, up to the first draw of 0, which the hit below takes.
      const int32_t wanted = left >= 1 ? (left - 1) / hull[1] + 1 : 1;
      const int32_t wasted = draws.TakeUntilZero(wanted);
      left -= wasted * hull[1];
      if (wasted > 0) {
        first = false;
        continue;
      }
    }
    first = false;
    int32_t r = 1;
    if (total == 1) {
      draws.Skip(1);
    } else {
      r = FloorOfScaledWholeDraw(total - 1, static_cast<int32_t>(*draws.Ahead(1)));
      draws.Advance(1);
    }
    const int c = FirstClassHolding(target, r);
    const int32_t before = target[c];
    target[c] = before - 1 < 1 ? 0 : before - 1;
    total += target[c] - before;
    left -= hull[c];
    bool wipedOut = true;
    for (int i = 1; i <= 6; ++i) wipedOut = wipedOut && target[i] < 1;
    if (wipedOut) left = 0;
  }
  return left;
}

// A volley (CombatRounds): each hit falls on the class holding R = floor((T - 1) x r + 1),
// destroys one ship of it and costs the pool the class's hull; a side wiped out ends the volley
// with the pool at 0. For a side with ships.
template <typename Draws>
void Volley(WholeSide& target, int32_t& pool, const WholeSide& hull, Draws& draws) {
  // The side as its running totals: the class a hit falls on is one more than the number of
  // totals below R (they never fall, so that is the first class whose total holds R), and a
  // ship lost in class c lowers the totals from c on, which are just those that hold R.
  // Neither needs a branch per class.
  //
  // A count below zero makes the totals fall. Then each total is taken as the most of the
  // totals up to it (0 at least): while T >= 2, R lies in 1..T - 1, and the first class whose
  // share holds R is the first whose running most reaches R, since R above the most of the
  // earlier totals lies in no earlier share; a class at or below zero never holds one. The hit
  // ship's class c has its total above the most before it, so the mosts from c on are totals
  // from c on and fall by one, as the plain totals do: the same loops serve. What each class
  // lost is what its step of mosts lost (class 6: T less the fifth); T falls by one a hit.
  std::array<uint32_t, 5> upTo{};
  int32_t total = 0;
  int32_t most = 0;
  bool damaged = false;
  for (int c = 1; c <= 5; ++c) {
    total += target[c];
    damaged = damaged || target[c] < 0;
    most = total > most ? total : most;
    upTo[static_cast<size_t>(c - 1)] = static_cast<uint32_t>(most);
  }
  damaged = damaged || target[6] < 0;
  total += target[6];
  if (!damaged && TakesEveryShipFor<Draws>(target, pool, hull)) {
    // Whichever class each hit falls on, all fall, one draw a hit, and the pool ends at 0.
    draws.Skip(total);
    target = {};
    pool = 0;
    return;
  }
  const std::array<uint32_t, 5> upToBefore = upTo;
  const int32_t totalBefore = total;
  const bool hitWithDraws = total >= 2;
  int32_t left = pool;
  if (total <= kPackedShips && most <= kPackedShips) {
    // The five totals side by side in one word, a total and a guard bit in each 12 bits: a
    // total less R keeps its guard bit exactly when it holds R, so one subtraction compares all
    // five, and the guard bits, moved down, are the ships each total loses. The number of
    // totals holding R, summed into the top field by a multiplication, names the class.
    constexpr uint64_t kOnes = 0x001001001001001u;
    constexpr uint64_t kGuards = kOnes << 11;
    uint64_t packed = kGuards;
    for (int k = 0; k < 5; ++k) packed += uint64_t{upTo[static_cast<size_t>(k)]} << (12 * k);
    left = HitsWithDraws(total, left, hull, draws, [&packed](uint32_t r) {
      const uint64_t holding = (packed - r * kOnes) & kGuards;
      packed -= holding >> 11;
      return 6 - static_cast<int>((((holding >> 11) * kOnes) >> 48) & 7);
    });
    for (int k = 0; k < 5; ++k) {
      upTo[static_cast<size_t>(k)] = static_cast<uint32_t>(packed >> (12 * k)) & 0x7FF;
    }
  } else {
    left = HitsOnManyShips(total, left, hull, draws, upTo);
  }
  if (damaged) {
    uint32_t below = 0;
    uint32_t belowBefore = 0;
    for (size_t k = 0; k < 5; ++k) {
      target[k + 1] -= static_cast<int32_t>((upToBefore[k] - belowBefore) - (upTo[k] - below));
      below = upTo[k];
      belowBefore = upToBefore[k];
    }
    target[6] -=
        (totalBefore - static_cast<int32_t>(belowBefore)) - (total - static_cast<int32_t>(below));
    // Once T is below 2 the side need not be wiped out: the rest hit by hit.
    if (!hitWithDraws || left >= 1) left = HitsAtDamaged(target, left, hull, draws);
    pool = left;
    return;
  }
  if (total == 1 && (!hitWithDraws || left >= 1)) {
    // The last ship: R is 1 whatever the draw, and the volley ends with the side.
    draws.Skip(1);
    for (uint32_t& up : upTo) up -= up >= 1;
    total = 0;
  }
  if (total == 0) left = 0;
  int32_t below = 0;
  for (int c = 1; c <= 5; ++c) {
    target[c] = static_cast<int32_t>(upTo[static_cast<size_t>(c - 1)]) - below;
    below = static_cast<int32_t>(upTo[static_cast<size_t>(c - 1)]);
  }
  target[6] = total - below;
  pool = left;
}

}  // namespace rounds

// FightBattle's rounds from empty pools: gather both sides' fire, end when a side's total is
// below 1 (the defender wins when both are), else fight a round; the sides end as the battle
// leaves them.
template <typename Draws>
Victor FightRounds(WholeSide& attacker, WholeSide& defender, const BattleTables& tables,
                   Draws& draws) {
  int32_t attackerDamage = 0;
  int32_t defenderDamage = 0;
  for (;;) {
    const bool attackerLost = rounds::Total(attacker) < 1;
    if (attackerLost || rounds::Total(defender) < 1) {
      // The deciding pass gathers fire that no round spends.
      rounds::SkipGather(attacker, draws);
      rounds::SkipGather(defender, draws);
      return attackerLost ? Victor::kDefender : Victor::kAttacker;
    }
    bool gathered = false;
    if constexpr (SkipTakesDraws<Draws>) {
      // The defender's ships stay as they are until the attacker's volley; when even the least
      // fire the attacker gathers takes them all, that volley ends with the pool at 0 whatever
      // the draws, and the draws are taken without their values. (A slot's stream would make
      // none, and so move every later draw.)
      const int64_t least = attackerDamage + rounds::LeastFire(attacker, tables.attack);
      if (rounds::TakesEveryShipCounted(defender, least, tables.hull)) {
        rounds::SkipGather(attacker, draws);
        attackerDamage = static_cast<int32_t>(least);
        gathered = true;
      }
    }
    if (!gathered) attackerDamage += rounds::Gather(attacker, tables.attack, draws);
    if (rounds::SurelyFalls<Draws>(attacker, defender, defenderDamage, tables)) {
      // Whatever the draws, the defender's fire takes every attacking ship, one draw a hit, and
      // leaves its pool at 0: neither its gathering's draws nor its hits' can change a count.
      rounds::SkipGather(defender, draws);
      draws.Skip(rounds::Total(attacker));
      attacker = {};
      defenderDamage = 0;
    } else {
      defenderDamage += rounds::Gather(defender, tables.defence, draws);
      rounds::Volley(attacker, defenderDamage, tables.hull, draws);
    }
    rounds::Volley(defender, attackerDamage, tables.hull, draws);
  }
}

}  // namespace vd::combat
