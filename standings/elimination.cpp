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

// Whether messages to an empire are to be freed, from its empire name, looked at once per
// empire: the purge writes no empire record.
class GoneRecipients {
 public:
  explicit GoneRecipients(const Run& run) : run_(run), known_(kNames, kUnknown) {}
  bool Gone(int16_t to) {
    int8_t& known = known_[static_cast<size_t>(to)];
    if (known == kUnknown) {
      const auto& name = run_.empires.Get(to).empireName;
      known = EmpireNameMarksEliminated(name) || EmpireNameMarksFree(name) ? 1 : 0;
    }
    return known == 1;
  }

 private:
  static constexpr size_t kNames = size_t{1} << 15;  // every positive int16
  static constexpr int8_t kUnknown = -1;
  const Run& run_;
  std::vector<int8_t> known_;
};

void PurgeMessages(Run& run) {
  // Opened even when no slot is examined: a missing message file is created empty.
  MessageFile(run);
  const RecordTable<Message>& messages = *run.messages;
  GoneRecipients recipients(run);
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
    const bool gone = recipients.Gone(message.to);
    // A kept message written back over a whole record would change nothing.
    if (!gone && messages.IsWhole(m)) continue;
    run.message = message;
    if (gone) run.message.to = 0;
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
