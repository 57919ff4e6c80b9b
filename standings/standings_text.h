// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

#include "game/run.h"
#include "standings/standings_table.h"

namespace vd {

// The bytes of the two standings bulletins listing the first `listed` rows, in table order.
std::string AnsiStandingsText(const Run& run, const std::vector<StandingsRow>& rows, size_t listed);
std::string PlainStandingsText(const Run& run, const std::vector<StandingsRow>& rows,
                               size_t listed);

}  // namespace vd
