// SPDX-License-Identifier: MIT
// The run context: its tables, working records, Message.Vda on first use, colour and place.
#include "game/run.h"

#include "game/game_tables.h"

namespace vd {

Run::Run(const Config& config, GameStore& store, Console& console, RunRandom& random)
    : config(config),
      store(store),
      console(console),
      random(random.Draws()),
      battleSeed(random.BattleSeed()),
      ownDraws(random.Own()),
      empires(store.OpenTable<Empire>(kEmpireFile)),
      planets(store.OpenTable<Planet>(kPlanetFile)),
      squadrons(store.OpenTable<Squadron>(kSquadronFile)) {
  store.SetPlace(&place);
  pad = std::string(10, ' ');
  squadronSlots = config.numEmpires * 30.0f;
  messageSlots = config.numEmpires * 10.0f;
  for (size_t c = 0; c < shipClassName.size(); ++c) shipClassName[c] = kShipClassNames[c];
  rangeName = {"", "Short Range", "Mid Range", "Long Range"};
  attackStrength = {0, 1, 2, 4, 8, 16, 32};
  defenceStrength = {0, 2, 3, 6, 12, 24, 48};
  hullStrength = {0, 5, 11, 24, 53, 116, 255};
  for (size_t m = 0; m < monthName.size(); ++m) monthName[m] = kMonthNames[m];
}

namespace {

RecordTable<Message>& Messages(Run& run) {
  if (run.messages == nullptr) run.messages = &run.store.OpenTable<Message>(kMessageFile);
  return *run.messages;
}

}  // namespace

RecordFile& MessageFile(Run& run) { return Messages(run); }

void ReadMessage(Run& run, long n) { run.message = Messages(run).Get(n); }

void WriteMessage(Run& run, long n) {
  Messages(run).Put(n, run.message);
  if (run.message.to == 0 && n < run.lowestFreeMessage) run.lowestFreeMessage = n;
}

void SetColour(Run& run, int colour) {
  if (run.config.colourSwitch != 0) run.console.SetColour(colour);
}

void Progress(Run& run, int colour, std::string_view phase, std::string_view line) {
  At(run, phase);
  SetColour(run, colour);
  run.console.WriteLine(line);
}

void At(Run& run, std::string_view phase, std::string_view what, long n) {
  if (what.empty()) {
    run.place.Set(phase);
  } else {
    run.place.Set(phase, what, n);
  }
}

bool IsEmpireNumber(const Run& run, long owner) {
  return owner >= 1 && static_cast<double>(owner) <= static_cast<double>(run.config.numEmpires);
}

}  // namespace vd
