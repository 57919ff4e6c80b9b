// SPDX-License-Identifier: MIT
#pragma once

#include "game/run.h"

namespace vd {

// Grows every system's population: full rate when owned, half when unowned.
void GrowPopulations(Run& run);

}  // namespace vd
