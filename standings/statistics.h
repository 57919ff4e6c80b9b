// SPDX-License-Identifier: MIT
#pragma once

#include "game/run.h"

namespace vd {

// Rebuilds every empire's totals and finds the Conqueror.
void UpdateEmpireStats(Run& run);

}  // namespace vd
