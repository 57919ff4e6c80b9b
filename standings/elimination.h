// SPDX-License-Identifier: MIT
#pragma once

#include "game/run.h"

namespace vd {

// Marks empires without a system eliminated and frees messages to gone empires.
void EliminateEmpires(Run& run);

}  // namespace vd
