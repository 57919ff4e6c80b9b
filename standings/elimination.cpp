// SPDX-License-Identifier: MIT
// EliminateEmpires: empires without a system eliminated, messages to gone empires freed.
#include "standings/elimination.h"

#include <cstdint>
#include <vector>

#include "standings/owners.h"
#include "text/text_functions.h"

namespace vd {

namespace {

void MarkEmpiresWithoutSystems(Run& run) {
  // One pass over the galaxy instead of one per empire: which empires own a system at all.
  const long owners = OwnerRange(run);
  std::vector<bool> ownsSystem(static_cast<size_t>(owners) + 1, false);
  PlaceWalk walkSystem(run.place, "EliminateEmpires", "system");
  for (long s = 1; static_cast<double>(s) <= run.config.numSystems; ++s) {
    walkSystem.At(s);
    ReadPlanet(run, s);
    const long owner = run.planet.owner;
    if (owner >= 1 && owner <= owners) ownsSystem[static_cast<size_t>(owner)] = true;
  }
  PlaceWalk walkEmpire(run.place, "EliminateEmpires", "empire");
  for (long e = 1; static_cast<double>(e) <= run.config.numEmpires; ++e) {
    walkEmpire.At(e);
    ReadEmpire(run, e);
    if (e <= owners && ownsSystem[static_cast<size_t>(e)]) continue;
    // Free slots and empires eliminated before are marked alike.
    StoreField(run.empire.playerName, "Eliminated");
    StoreField(run.empire.empireName, "Eliminated");
    WriteEmpire(run, e);
  }
}

void PurgeMessages(Run& run) {
  // Opened even when no slot is examined: a missing message file is created empty.
  MessageFile(run);
  PlaceWalk walkMessage(run.place, "EliminateEmpires", "message");
  for (long m = 1; static_cast<double>(m) <= run.messageSlots; ++m) {
    walkMessage.At(m);
    ReadMessage(run, m);
    if (run.message.to <= 0) continue;
    const int16_t to = run.message.to;
    // The recipient's record replaces the working empire; the message stays in its own record.
    ReadEmpire(run, to);
    if (EmpireNameMarksEliminated(run.empire.empireName)) run.message.to = 0;
    if (EmpireNameMarksFree(run.empire.empireName)) run.message.to = 0;
    WriteMessage(run, m);
  }
}

}  // namespace

void EliminateEmpires(Run& run) {
  Progress(run, 14, "EliminateEmpires", "Checking for eliminated players");
  MarkEmpiresWithoutSystems(run);
  PurgeMessages(run);
}

}  // namespace vd
