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
  // The records are looked at where they are; the working records end as reading each one
  // into them would leave them.
  const long owners = OwnerRange(run);
  std::vector<bool> ownsSystem(static_cast<size_t>(owners) + 1, false);
  PlaceWalk walkSystem(run.place, "EliminateEmpires", "system");
  long last = 0;
  for (long s = 1; static_cast<double>(s) <= run.config.numSystems; ++s) {
    walkSystem.At(s);
    last = s;
    const long owner = run.planets.Get(s).owner;
    if (owner >= 1 && owner <= owners) ownsSystem[static_cast<size_t>(owner)] = true;
  }
  if (last > 0) ReadPlanet(run, last);
  PlaceWalk walkEmpire(run.place, "EliminateEmpires", "empire");
  last = 0;
  for (long e = 1; static_cast<double>(e) <= run.config.numEmpires; ++e) {
    walkEmpire.At(e);
    last = e;
    if (e <= owners && ownsSystem[static_cast<size_t>(e)]) continue;
    ReadEmpire(run, e);
    // Free slots and empires eliminated before are marked alike.
    StoreField(run.empire.playerName, "Eliminated");
    StoreField(run.empire.empireName, "Eliminated");
    WriteEmpire(run, e);
  }
  if (last > 0) ReadEmpire(run, last);
}

void PurgeMessages(Run& run) {
  // Opened even when no slot is examined: a missing message file is created empty.
  MessageFile(run);
  const RecordTable<Message>& messages = *run.messages;
  PlaceWalk walkMessage(run.place, "EliminateEmpires", "message");
  long last = 0;
  long lastRecipient = 0;
  for (long m = 1; static_cast<double>(m) <= run.messageSlots; ++m) {
    walkMessage.At(m);
    last = m;
    const Message& message = messages.Get(m);
    if (message.to <= 0) continue;
    // The recipient's record would replace the working empire; the message stays in its own.
    lastRecipient = message.to;
    const Empire& recipient = run.empires.Get(message.to);
    run.message = message;
    if (EmpireNameMarksEliminated(recipient.empireName)) run.message.to = 0;
    if (EmpireNameMarksFree(recipient.empireName)) run.message.to = 0;
    WriteMessage(run, m);
  }
  if (last > 0) ReadMessage(run, last);
  if (lastRecipient > 0) ReadEmpire(run, lastRecipient);
}

}  // namespace

void EliminateEmpires(Run& run) {
  Progress(run, 14, "EliminateEmpires", "Checking for eliminated players");
  MarkEmpiresWithoutSystems(run);
  PurgeMessages(run);
}

}  // namespace vd
