// SPDX-License-Identifier: MIT
// Words and numbers for records in vdtool's tables: status, ships, months.
#include "tool/writers/describe.h"

#include "game/game_tables.h"

namespace vd {

std::string EmpireStatus(const Empire& empire) {
  if (IsFreeSlot(empire.playerName)) return "free";
  if (IsEliminatedPlayer(empire.playerName)) return "eliminated";
  return "active";
}

std::optional<long> ArrivalRun(const Squadron& squadron) {
  const int16_t speed = squadron.speed;
  if (static_cast<int16_t>(squadron.distance - speed) <= 0) return 1;
  if (speed == 0) return std::nullopt;
  if (speed > 0) return (long{squadron.distance} + speed - 1) / speed;
  // A negative speed makes the distance grow until the 16-bit value wraps below zero.
  int16_t distance = squadron.distance;
  for (long run = 1;; ++run) {
    distance = static_cast<int16_t>(distance - speed);
    if (distance <= 0) return run;
  }
}

std::string ShipsText(const std::array<int16_t, 7>& ships) {
  std::string text;
  for (size_t c = 1; c <= 6; ++c) {
    if (c > 1) text += '/';
    text += std::to_string(ships[c]);
  }
  return text;
}

std::string MonthName(int month) {
  if (month < 1 || month > 12) return {};
  return std::string(kMonthNames[static_cast<size_t>(month)]);
}

}  // namespace vd
