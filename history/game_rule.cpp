// SPDX-License-Identifier: MIT
// Which recorded game a month belongs to: its size, its calendar, its galaxy's fingerprint and
// the names of its surviving empires.
#include "history/history.h"
#include "history/statement.h"

namespace vd {

namespace {

// FNV-1a: the fingerprint only has to tell galaxies apart, not resist anyone.
uint32_t Fnv1a(uint32_t hash, const char* bytes, size_t size) {
  for (size_t i = 0; i < size; ++i) {
    hash ^= static_cast<unsigned char>(bytes[i]);
    hash *= 16777619u;
  }
  return hash;
}

bool CalendarFits(const RecordedGame& game, const MonthRecord& month) {
  const int64_t key = MonthKey(month.date);
  if (key < game.lastKey || month.date.monthsRun < game.lastMonthsRun) return false;
  // Its last month again: the same month recorded once more, unless another game's.
  if (key == game.lastKey) {
    return month.date.monthsRun == game.lastMonthsRun &&
           (game.lastConqueror == 0 || game.lastConqueror == month.conqueror);
  }
  return true;
}

// The door may change a system's own bytes now and then; a galaxy is another one only when most
// of its systems differ.
bool GalaxyFits(const RecordedGame& game, const MonthRecord& month) {
  if (game.galaxy.empty()) return true;
  if (game.galaxy.size() != month.galaxy.size()) return false;
  size_t same = 0;
  for (size_t i = 0; i < game.galaxy.size(); ++i) same += game.galaxy[i] == month.galaxy[i];
  return 2 * same >= game.galaxy.size();
}

// A slot freed and taken by a new player between two recordings has a new name; most empires
// that live on keep theirs.
bool EmpiresFit(const RecordedGame& game, const MonthRecord& month) {
  size_t both = 0, kept = 0;
  auto before = game.empires.begin();
  for (const EmpireMonth& e : month.empires) {
    while (before != game.empires.end() && before->first < e.number) ++before;
    if (before == game.empires.end()) break;
    if (before->first != e.number) continue;
    ++both;
    kept += before->second == e.empireCp437;
  }
  return both == 0 || 2 * kept >= both;
}

}  // namespace

uint32_t SystemPrint(const Planet& planet) {
  char bytes[Planet::kLength];
  planet.EncodeTo(bytes);
  // Preserved (0..23) and GrowthRate (30..33): written by the door's galaxy, never by a night.
  return Fnv1a(Fnv1a(2166136261u, bytes, 24), bytes + 30, 4);
}

GameFit FitOfMonth(const RecordedGame& game, const MonthRecord& month) {
  if (game.systems != month.systems || game.empireSlots != month.empireSlots) {
    return GameFit::kOtherSize;
  }
  if (!CalendarFits(game, month)) return GameFit::kOtherCalendar;
  if (!GalaxyFits(game, month)) return GameFit::kOtherGalaxy;
  if (!EmpiresFit(game, month)) return GameFit::kOtherEmpires;
  return GameFit::kFits;
}

std::optional<RecordedGame> HistoryDb::LoadGame(long id, bool withEmpires) {
  Statement last(*this,
                 "SELECT g.systems, g.empire_slots, g.galaxy, m.id, m.month_key, m.months_run, "
                 "m.conqueror FROM games g JOIN months m ON m.game = g.id WHERE g.id = ?1 "
                 "ORDER BY m.month_key DESC LIMIT 1");
  last.Bind(1, id);
  if (!last.Step()) return std::nullopt;
  RecordedGame game;
  game.id = id;
  game.systems = static_cast<long>(last.Int(0));
  game.empireSlots = static_cast<long>(last.Int(1));
  const std::string galaxy = last.Blob(2);
  for (size_t at = 0; at + 4 <= galaxy.size(); at += 4) {
    uint32_t print = 0;
    for (size_t b = 0; b < 4; ++b) {
      print |= static_cast<uint32_t>(static_cast<unsigned char>(galaxy[at + b])) << (8 * b);
    }
    game.galaxy.push_back(print);
  }
  game.lastKey = last.Int(4);
  game.lastMonthsRun = static_cast<long>(last.Int(5));
  game.lastConqueror = static_cast<long>(last.Int(6));
  if (withEmpires) {
    Statement names(*this,
                    "SELECT number, empire_cp437 FROM empire_months WHERE month = ?1 ORDER BY "
                    "number");
    names.Bind(1, last.Int(3));
    while (names.Step()) game.empires.emplace_back(static_cast<long>(names.Int(0)), names.Blob(1));
  }
  return game;
}

std::optional<long> HistoryDb::GameOf(const MonthRecord& month) {
  Statement candidates(*this,
                       "SELECT id FROM games WHERE systems = ?1 AND empire_slots = ?2 ORDER BY "
                       "id DESC");
  candidates.Bind(1, month.systems).Bind(2, month.empireSlots);
  while (candidates.Step()) {
    const long id = static_cast<long>(candidates.Int(0));
    // The names are read only for a game the rest of the rule lets through.
    std::optional<RecordedGame> game = LoadGame(id, false);
    if (!game || FitOfMonth(*game, month) != GameFit::kFits) continue;
    game = LoadGame(id, true);
    if (FitOfMonth(*game, month) == GameFit::kFits) return id;
  }
  return std::nullopt;
}

}  // namespace vd
