// SPDX-License-Identifier: MIT
// The night's own record of when it last resolved a month, kept beside the game's files (never
// in them: the door and vdnight own those) so that a second month the same day is refused.
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

#include "platform/fs.h"

namespace vd {

// In the game directory. Two lines of text, each optional:
//   resolved T      the last month the night resolved began at T (seconds since 1970)
//   started T N     a month began at T on a game that had run N months; it stands when the
//                   game has run N + 1 since (the night stopped before it could say so)
inline constexpr const char* kLastMonthFile = "night.last";

struct LastMonth {
  std::optional<std::time_t> resolved;
  std::optional<std::time_t> started;
  int16_t monthsRunBefore = 0;  // with `started`

  // When the last month the night resolved began, for a game that has run `monthsRun` months;
  // none when the night has resolved none.
  std::optional<std::time_t> LastResolved(int16_t monthsRun) const;
};

// An unreadable or missing record is an empty one: the night then runs, as it did before it
// kept one.
LastMonth ReadLastMonth(Fs& fs, const std::string& path);
void WriteLastMonth(Fs& fs, const std::string& path, const LastMonth& last);

// Whether two times fall on the same calendar day of the host's local time.
bool SameLocalDay(std::time_t a, std::time_t b);
// "2027-01-03 04:00:12", local time.
std::string LocalTimeText(std::time_t t);

}  // namespace vd
