// SPDX-License-Identifier: MIT
#pragma once

#include "game/run.h"

namespace vd {

// Frees every active empire that still owns a system and has not played for more than 14
// months, with fresh starting values. Prints nothing.
void ReclaimInactiveEmpires(Run& run);

}  // namespace vd
