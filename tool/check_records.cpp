// SPDX-License-Identifier: MIT
// vdtool check's look at the record files and the date: missing files, owners out of range,
// negative counts.
#include <algorithm>

#include "game/game_tables.h"
#include "tool/check.h"
#include "tool/writers/describe.h"
#include "tool/writers/format.h"

namespace vd {

namespace {

std::string Record(const char* file, long n) {
  return std::string(file) + " record " + std::to_string(n);
}

void Add(CheckResult& result, Finding::Severity severity, std::string where, std::string text) {
  result.findings.push_back({severity, std::move(where), std::move(text)});
}

bool Missing(const GameDir& game, const char* name) {
  return std::find(game.missingFiles.begin(), game.missingFiles.end(), name) !=
         game.missingFiles.end();
}

void CheckFiles(const GameDir& game, CheckResult& result) {
  // vdnight starts missing news files itself, so only the record files are worth a word.
  for (const char* name : {kEmpireFile, kPlanetFile, kSquadronFile}) {
    if (Missing(game, name)) {
      Add(result, Finding::Severity::kWarning, name,
          "missing: vdnight creates it empty and reads every record as zeros");
    }
  }
  if (Missing(game, kDateFile)) {
    Add(result, Finding::Severity::kWarning, kDateFile,
        "missing: the calendar starts again at month 1 of year 0");
  }
}

// The empire-number range phases accept: 1..NumEmpires, NumEmpires being a real.
bool InEmpireRange(const GameDir& game, long n) {
  const double top = game.config ? double{game.config->numEmpires} : double(game.empireCount);
  return n >= 1 && n <= top;
}

std::string NegativeShips(const std::array<int16_t, 7>& ships) {
  std::string text;
  for (size_t c = 1; c <= 6; ++c) {
    if (ships[c] < 0) {
      text += (text.empty() ? "" : ", ") + std::string(kShipClassNames[c]) + " " +
              std::to_string(ships[c]);
    }
  }
  return text;
}

void CheckPlanets(const GameDir& game, CheckResult& result) {
  long n = 0;
  for (const Planet& p : game.planets) {
    ++n;
    const std::string where = Record(kPlanetFile, n);
    if (p.owner != 0 && !InEmpireRange(game, p.owner)) {
      Add(result, Finding::Severity::kWarning, where,
          "owner " + std::to_string(p.owner) + " is outside 0.." +
              std::to_string(game.empireCount) + ": the system neither produces nor grows");
    }
    const std::string negative = NegativeShips(p.ships);
    if (!negative.empty()) {
      Add(result, Finding::Severity::kWarning, where, "negative ship count (" + negative + ")");
    }
    if (p.yieldFactor < 0) {
      Add(result, Finding::Severity::kWarning, where,
          "negative YieldFactor " + RealText(p.yieldFactor) + ": production has no square root");
    }
  }
}

void CheckSquadrons(const GameDir& game, CheckResult& result) {
  long n = 0;
  for (const Squadron& q : game.squadrons) {
    ++n;
    if (q.owner <= 0) continue;
    const std::string where = Record(kSquadronFile, n);
    const auto run = ArrivalRun(q);
    if (q.destination <= 0) {
      // The run itself tells whether this stops it; here, when.
      const std::string dest = "destination " + std::to_string(q.destination);
      const std::string when =
          !run        ? std::string("should the squadron ever arrive: ")
          : *run == 1 ? std::string("in the next run, when the squadron arrives at ")
                      : "in " + std::to_string(*run) + " runs, when the squadron arrives at ";
      Add(result, Finding::Severity::kWarning, where, "Bad record number " + when + dest);
    } else if (q.destination > game.systems) {
      Add(result, Finding::Severity::kWarning, where,
          "destination " + std::to_string(q.destination) + " is beyond the " +
              std::to_string(game.systems) +
              " systems: the squadron takes a system outside the galaxy");
    }
    if (!InEmpireRange(game, q.owner)) {
      Add(result, Finding::Severity::kWarning, where,
          "owner " + std::to_string(q.owner) + " is outside 1.." +
              std::to_string(game.empireCount));
    }
    const std::string negative = NegativeShips(q.ships);
    if (!negative.empty()) {
      Add(result, Finding::Severity::kWarning, where, "negative ship count (" + negative + ")");
    }
  }
}

void CheckEmpires(const GameDir& game, CheckResult& result) {
  if (!Missing(game, kEmpireFile) && game.empiresInFile < game.empireCount) {
    Add(result, Finding::Severity::kWarning, kEmpireFile,
        "holds " + std::to_string(game.empiresInFile) + " of " + std::to_string(game.empireCount) +
            " empires: the others read as active empires without names");
  }
  long n = 0;
  for (const Empire& e : game.empires) {
    ++n;
    const std::string negative = NegativeShips(e.ships);
    if (!negative.empty()) {
      Add(result, Finding::Severity::kWarning, Record(kEmpireFile, n),
          "negative ship count (" + negative + ")");
    }
  }
}

void CheckDate(const GameDir& game, CheckResult& result) {
  // The run adds one month first (12 wraps to 1), so only a stored month outside 0..12 gives a
  // month without a name.
  if (game.date.month < 0 || game.date.month > 12) {
    Add(result, Finding::Severity::kWarning, Record(kDateFile, 1),
        "month " + std::to_string(game.date.month) +
            " is outside 1..12: the news header will have no month name");
  }
}

}  // namespace

void CheckRecords(const GameDir& game, CheckResult& result) {
  CheckFiles(game, result);
  CheckDate(game, result);
  CheckEmpires(game, result);
  CheckPlanets(game, result);
  CheckSquadrons(game, result);
}

}  // namespace vd
