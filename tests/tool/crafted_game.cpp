#include "tool/crafted_game.h"

#include "support/test_support.h"
#include "text/text_functions.h"

namespace vd::test {

namespace {

template <typename Record>
std::string Bytes(const std::vector<Record>& records) {
  std::string bytes;
  for (const Record& r : records) bytes += r.Encode();
  return bytes;
}

}  // namespace

std::string CraftedGame::Config(const std::string& systems, const std::string& empires) {
  return "Title\r\nSysop\r\nBoard\r\nNote\r\n1\r\n" + systems + "\r\n" + empires +
         "\r\n0\r\nvdbull.txt\r\nvdbull.ans\r\n";
}

CraftedGame CraftedGame::Small() {
  CraftedGame g;
  g.config = Config("4", "2");
  for (int n = 1; n <= 2; ++n) {
    Empire e;
    StoreField(e.playerName, n == 1 ? "Ann" : "Bob");
    StoreField(e.empireName, n == 1 ? "Red" : "Blue");
    e.rating = 1.5f;
    e.resource1 = 60;
    e.resource2 = 10;
    e.systemCount = 1;
    g.empires.push_back(e);
  }
  for (int s = 1; s <= 4; ++s) {
    Planet p;
    p.owner = static_cast<int16_t>(s <= 2 ? s : 0);
    p.population = 1000 * s;
    p.yield1 = 50;
    p.yield2 = 50;
    p.yieldFactor = 1;
    p.ships[1] = 3;
    g.planets.push_back(p);
  }
  g.squadrons.resize(60);
  g.date.month = 12;
  g.date.year = 3000;
  return g;
}

void CraftedGame::WriteTo(const std::string& dir) const {
  if (!config.empty()) WriteFile(dir + "/vorandia.cfg", config);
  WriteFile(dir + "/" + kEmpireFile, Bytes(empires));
  WriteFile(dir + "/" + kPlanetFile, Bytes(planets));
  WriteFile(dir + "/" + kSquadronFile, Bytes(squadrons));
  WriteFile(dir + "/" + kMessageFile, Bytes(messages));
  WriteFile(dir + "/" + kDateFile, date.Encode());
  if (today) WriteFile(dir + "/" + kTodayFile, "");
  if (yesterday) WriteFile(dir + "/" + kYesterdayFile, "");
}

}  // namespace vd::test
