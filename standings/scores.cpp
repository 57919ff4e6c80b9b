#include "standings/scores.h"

namespace vd {

void CalculateScores(Run& run) { Progress(run, 9, "CalculateScores", "Calculating Score's"); }

}  // namespace vd
