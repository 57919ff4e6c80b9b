// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "game/records.h"

namespace vd {

// "free" (the door's free-slot marker), "eliminated" or "active".
std::string EmpireStatus(const Empire& empire);

// The run, counted from the next one (1), in which a squadron in flight arrives; none when it
// never does (speed 0 with distance left).
std::optional<long> ArrivalRun(const Squadron& squadron);

// Ships(1..6) as "F/D/L/H/B/A" counts, e.g. "30/15/8/4/2/0".
std::string ShipsText(const std::array<int16_t, 7>& ships);

// The month's name for 1..12, else empty.
std::string MonthName(int month);

}  // namespace vd
