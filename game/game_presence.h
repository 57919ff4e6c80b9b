// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <string>
#include <vector>

#include "game/records.h"
#include "platform/fs.h"

namespace vd {

// The record files that make a directory a game: without all three there is no galaxy to
// run or show (the date, message and news files alone are none; the run writes the news
// itself). Any one of them, in any letter case, counts as a game being there, so that a
// damaged or half-copied game still meets the failure that names what is wrong with it.
inline constexpr std::array<const char*, 3> kGameRecordFiles = {kEmpireFile, kPlanetFile,
                                                                kSquadronFile};

// What is missing, for the one line that reports it ("no game in DIR: ...").
inline constexpr const char* kNoGameText =
    "none of Empire.vda, Planet.vda and Squadron.vda is there";

// Whether the names of a directory's entries include one of kGameRecordFiles.
bool HoldsGame(const std::vector<std::string>& entries);

// The same for the directory `dir` of `fs`.
bool HoldsGame(Fs& fs, const std::string& dir);

}  // namespace vd
