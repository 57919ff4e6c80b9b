// SPDX-License-Identifier: MIT
#pragma once

#include "game/run.h"

namespace vd::test {

// The phases written as plain nested walks (every system and squadron slot once per empire, the
// full exchange sort): the reference the single-pass versions must equal.
void LiteralEliminateEmpires(Run& run);
void LiteralUpdateEmpireStats(Run& run);
// The score's every step in Extended, as the game writes it.
void LiteralCalculateScores(Run& run);
void LiteralMakeStandingsBulletins(Run& run, const std::string& plainName,
                                   const std::string& ansiName);

}  // namespace vd::test
