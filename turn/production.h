// SPDX-License-Identifier: MIT
#pragma once

#include "game/run.h"

namespace vd {

// Adds every active empire's systems' output to its two production stocks.
void CalculateProduction(Run& run);

}  // namespace vd
