// SPDX-License-Identifier: MIT
#pragma once

#include "game/run.h"

namespace vd {

// The empire numbers that a 16-bit owner field can name among 1..NumEmpires: 1 to this value.
// Empires past it can own nothing.
long OwnerRange(const Run& run);

}  // namespace vd
