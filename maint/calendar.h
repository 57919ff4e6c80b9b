// SPDX-License-Identifier: MIT
#pragma once

#include "game/run.h"

namespace vd {

// Moves the game date in Date.Vda on by one month and hands it to the run.
void ChangeDate(Run& run);

}  // namespace vd
