#pragma once

#include "game/run.h"

namespace vd {

// Moves every squadron in flight; arrivals reinforce or fight, and free their slots.
void MoveSquadrons(Run& run);

}  // namespace vd
