#include "standings/elimination.h"

namespace vd {

void EliminateEmpires(Run& run) {
  Progress(run, 14, "EliminateEmpires", "Checking for eliminated players");
}

}  // namespace vd
