// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <string_view>

namespace vd {

// The game's fixed names, indexed from 1 (index 0 is empty). The run copies them into its
// tables; vdtool shows them from here.
inline constexpr std::array<std::string_view, 7> kShipClassNames = {
    "", "Frigate", "Destroyer", "Lt-Cruiser", "Hvy-cruiser", "Battleship", "Attackship"};

inline constexpr std::array<std::string_view, 13> kMonthNames = {
    "",     "January", "February",  "March",   "April",    "May",     "June",
    "July", "August",  "September", "October", "November", "December"};

}  // namespace vd
