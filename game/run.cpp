#include "game/run.h"

#include "game/game_tables.h"

namespace vd {

Run::Run(const Config& config, GameStore& store, Console& console, Random& random)
    : config(config),
      store(store),
      console(console),
      random(random),
      empires(store.OpenRecords(kEmpireFile, Empire::kLength)),
      planets(store.OpenRecords(kPlanetFile, Planet::kLength)),
      squadrons(store.OpenRecords(kSquadronFile, Squadron::kLength)) {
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

void ReadEmpire(Run& run, long n) { run.empire = Empire::Decode(run.empires.Read(n)); }
void WriteEmpire(Run& run, long n) { run.empires.Write(n, run.empire.Encode()); }
void ReadPlanet(Run& run, long n) { run.planet = Planet::Decode(run.planets.Read(n)); }
void WritePlanet(Run& run, long n) { run.planets.Write(n, run.planet.Encode()); }
void ReadSquadron(Run& run, long n) { run.squadron = Squadron::Decode(run.squadrons.Read(n)); }
void WriteSquadron(Run& run, long n) { run.squadrons.Write(n, run.squadron.Encode()); }

RecordFile& MessageFile(Run& run) { return run.store.OpenRecords(kMessageFile, Message::kLength); }

void ReadMessage(Run& run, long n) { run.message = Message::Decode(MessageFile(run).Read(n)); }

void WriteMessage(Run& run, long n) {
  MessageFile(run).Write(n, run.message.Encode());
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
  run.place.assign(phase);
  if (!what.empty()) {
    run.place.append(", ");
    run.place.append(what);
    run.place.append(" ");
    run.place.append(std::to_string(n));
  }
}

bool IsEmpireNumber(const Run& run, long owner) {
  return owner >= 1 && static_cast<double>(owner) <= static_cast<double>(run.config.numEmpires);
}

}  // namespace vd
