#include "turn/production.h"

namespace vd {

void CalculateProduction(Run& run) {
  Progress(run, 9, "CalculateProduction", "Calculating Production");
}

}  // namespace vd
