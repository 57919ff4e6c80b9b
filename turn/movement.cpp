#include "turn/movement.h"

namespace vd {

void MoveSquadrons(Run& run) { Progress(run, 13, "MoveSquadrons", "Moving Squadrons"); }

}  // namespace vd
