// SPDX-License-Identifier: MIT
#pragma once

#include "game/run.h"

namespace vd {

// Scores every empire that is not a free slot.
void CalculateScores(Run& run);

}  // namespace vd
