// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "game/run.h"

namespace vd {

// The standings bulletins: the top ten live empires by score, ANSI and plain text.
void MakeStandingsBulletins(Run& run, const std::string& plainName, const std::string& ansiName);

// The victory bulletins of the empire that owns every system, with a news line and a message.
void MakeVictoryBulletins(Run& run, const std::string& plainName, const std::string& ansiName,
                          int16_t empireNumber);

}  // namespace vd
