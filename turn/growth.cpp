#include "turn/growth.h"

namespace vd {

void GrowPopulations(Run& run) {
  Progress(run, 10, "GrowPopulations", "Calculating System Populations");
}

}  // namespace vd
