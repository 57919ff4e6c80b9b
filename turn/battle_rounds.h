// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>

#include "turn/combat_steps.h"

namespace vd::combat {

// A battle's rounds in whole numbers, for sides and tables where every step of the game's
// arithmetic is exact (WholeTables, WholeSideFits): counts of 0 to 32,767 ships, strengths and
// hulls of 1 to 256, and a round's fire of at most kPoolLimit, so every total, ship index and pool
// is a whole number a single holds and no floor rounds. Each step is the integer form of the step
// in turn/combat_steps.h that the game's own loop takes (GatherDamage, CombatRounds).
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

namespace rounds {

inline int32_t Total(const WholeSide& ships) {
  return ships[1] + ships[2] + ships[3] + ships[4] + ships[5] + ships[6];
}

// GatherDamage: each ship adds s + floor((s - 1) x r + 1) = s + 1 + floor((s - 1) x r). For a
// strength of 1 or 2 that is s + 1 whatever the draw.
template <typename Draws>
int32_t Gather(const WholeSide& ships, const WholeSide& strength, Draws& draws) {
  int32_t fire = 0;
  for (int c = 1; c <= 6; ++c) {
    const int32_t n = ships[c];
    if (n == 0) continue;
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

// A volley (CombatRounds): each hit falls on the class holding R = floor((T - 1) x r + 1),
// destroys one ship of it and costs the pool the class's hull; a side wiped out ends the volley
// with the pool at 0.
template <typename Draws>
void Volley(WholeSide& target, int32_t& pool, const WholeSide& hull, Draws& draws) {
  // The side as its running totals, held in locals the compiler keeps in registers: the class
  // a hit falls on is one more than the number of totals below R (they never fall, so that is
  // the first class whose total holds R), and a ship lost in class c lowers the totals from c
  // on. Neither needs a branch per class.
  std::array<int32_t, 6> upTo{};
  int32_t total = 0;
  for (int c = 1; c <= 6; ++c) {
    total += target[c];
    upTo[c - 1] = total;
  }
  int32_t left = pool;
  do {
    int32_t r = 1;
    if (total >= 2) {
      r += static_cast<int32_t>(draws.Scaled(total - 1));
    } else {
      draws.Skip(1);
    }
    int c = 1;
    for (int k = 0; k < 5; ++k) c += upTo[k] < r;
    for (int k = 0; k < 5; ++k) upTo[k] -= k + 1 >= c;
    --total;
    left -= hull[c];
    if (total == 0) left = 0;
  } while (left >= 1);
  int32_t below = 0;
  for (int c = 1; c <= 5; ++c) {
    target[c] = upTo[c - 1] - below;
    below = upTo[c - 1];
  }
  target[6] = total - below;
  pool = left;
}

}  // namespace rounds

// FightBattle's rounds from empty pools: gather both sides' fire, end when a side has no ships
// (the defender wins when both have none), else fight a round; the sides end as the battle
// leaves them.
template <typename Draws>
Victor FightRounds(WholeSide& attacker, WholeSide& defender, const BattleTables& tables,
                   Draws& draws) {
  int32_t attackerDamage = 0;
  int32_t defenderDamage = 0;
  for (;;) {
    attackerDamage += rounds::Gather(attacker, tables.attack, draws);
    defenderDamage += rounds::Gather(defender, tables.defence, draws);
    if (rounds::Total(attacker) == 0) return Victor::kDefender;
    if (rounds::Total(defender) == 0) return Victor::kAttacker;
    rounds::Volley(attacker, defenderDamage, tables.hull, draws);
    rounds::Volley(defender, attackerDamage, tables.hull, draws);
  }
}

}  // namespace vd::combat
