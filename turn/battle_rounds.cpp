// SPDX-License-Identifier: MIT
// Whether the tables and sides allow the whole-number battle.
#include "turn/battle_rounds.h"

#include <algorithm>

namespace vd::combat {

namespace {

bool WholeFrom1To256(const Side& table, WholeSide& whole) {
  for (int c = 1; c <= 6; ++c) {
    if (!(table[c] >= 1) || !IsWholeWithin(table[c], kStrengthLimit)) return false;
    whole[c] = static_cast<int32_t>(table[c]);
  }
  whole[0] = 0;
  return true;
}

// A round's fire (each ship at most twice its strength; a count below 1 fires nothing) is at
// most kPoolLimit.
bool FireFits(const WholeSide& whole, const WholeSide& strength) {
  int64_t fire = 0;
  for (int c = 1; c <= 6; ++c) fire += int64_t{2} * std::max(whole[c], 0) * strength[c];
  return fire <= static_cast<int64_t>(kPoolLimit);
}

}  // namespace

bool WholeTables(const Side& attack, const Side& defence, const Side& hull, BattleTables& tables) {
  return WholeFrom1To256(attack, tables.attack) && WholeFrom1To256(defence, tables.defence) &&
         WholeFrom1To256(hull, tables.hull);
}

bool WholeSideFits(const Side& ships, const WholeSide& strength, WholeSide& whole) {
  for (int c = 1; c <= 6; ++c) {
    if (!(ships[c] >= 0) || !IsWholeWithin(ships[c], 32767)) return false;
    whole[c] = static_cast<int32_t>(ships[c]);
  }
  whole[0] = 0;
  return FireFits(whole, strength);
}

bool WholeSideFits(const std::array<int16_t, 7>& ships, const WholeSide& strength,
                   WholeSide& whole) {
  for (int c = 1; c <= 6; ++c) {
    if (ships[c] < 0) return false;
    whole[c] = ships[c];
  }
  whole[0] = 0;
  return FireFits(whole, strength);
}

bool DamagedSideFits(const std::array<int16_t, 7>& ships, const WholeSide& strength,
                     WholeSide& whole) {
  for (int c = 1; c <= 6; ++c) whole[c] = ships[c];
  whole[0] = 0;
  return FireFits(whole, strength);
}

}  // namespace vd::combat
