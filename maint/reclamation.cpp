// SPDX-License-Identifier: MIT
// ReclaimInactiveEmpires: empires idle too long made free slots again.
#include "maint/reclamation.h"

#include "text/text_functions.h"

namespace vd {

void ReclaimInactiveEmpires(Run& run) {
  PlaceWalk walkEmpire(run.place, "ReclaimInactiveEmpires", "empire");
  for (long e = 1; static_cast<double>(e) <= run.config.numEmpires; ++e) {
    walkEmpire.At(e);
    ReadEmpire(run, e);
    const auto idle = static_cast<int16_t>(run.monthsRun - run.empire.lastPlayed);
    if (IsFreeSlot(run.empire.playerName) || run.empire.systemCount <= 0 || idle <= 14) continue;
    StoreField(run.empire.playerName, "EMPTY");
    StoreField(run.empire.empireName, "");
    run.empire.resource1 = 60;
    run.empire.resource2 = 10;
    run.empire.rating = 1.5f;
    WriteEmpire(run, e);
  }
}

}  // namespace vd
