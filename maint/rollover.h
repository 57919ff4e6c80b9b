// SPDX-License-Identifier: MIT
#pragma once

#include "game/run.h"

namespace vd {

// Turns Today.Vda into Yesterdy.Vda and starts a new Today.Vda headed by the new month.
void UpdateHappenings(Run& run);

}  // namespace vd
