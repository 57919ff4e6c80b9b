// SPDX-License-Identifier: MIT
// The standings phases as literal nested loops, the reference for the one-pass ones.
#include "literal_standings.h"

#include <utility>
#include <vector>

#include "game/safe_text.h"
#include "standings/standings_table.h"
#include "standings/standings_text.h"
#include "text/extended.h"
#include "text/number_text.h"
#include "text/parse_number.h"
#include "text/text_functions.h"

namespace vd::test {

void LiteralEliminateEmpires(Run& run) {
  Progress(run, 14, "EliminateEmpires", "Checking for eliminated players");
  for (long e = 1; e <= run.config.numEmpires; ++e) {
    ReadEmpire(run, e);
    long count = 0;
    for (long s = 1; s <= run.config.numSystems; ++s) {
      ReadPlanet(run, s);
      if (run.planet.owner == e) ++count;
    }
    if (count == 0) {
      StoreField(run.empire.playerName, "Eliminated");
      StoreField(run.empire.empireName, "Eliminated");
      WriteEmpire(run, e);
    }
  }
  MessageFile(run);
  for (long m = 1; m <= run.messageSlots; ++m) {
    ReadMessage(run, m);
    if (run.message.to <= 0) continue;
    ReadEmpire(run, run.message.to);
    if (FieldText(run.empire.empireName).substr(0, 11) == "Eliminated ") run.message.to = 0;
    if (FieldText(run.empire.empireName).substr(0, 7) == "EMPTY  ") run.message.to = 0;
    WriteMessage(run, m);
  }
}

void LiteralUpdateEmpireStats(Run& run) {
  Progress(run, 14, "UpdateEmpireStats", "Updating Empire Stats");
  run.conqueror = 0;
  for (long e = 1; e <= run.config.numEmpires; ++e) {
    ReadEmpire(run, e);
    Empire& x = run.empire;
    int64_t population = 0;
    int64_t systems = 0;
    int64_t assets = 0;
    int64_t ships[7] = {};
    x.shortRangeCount = x.midRangeCount = x.longRangeCount = 0;
    x.dailyAllowance = 10;
    float t = static_cast<float>(Extended(x.rating) * Extended(10.0f));
    t = static_cast<float>(Floor(Extended(t) + Extended(0.5f)));
    x.rating = static_cast<float>(Extended(t) / Extended(10.0f));
    for (long q = 1; q <= run.squadronSlots; ++q) {
      ReadSquadron(run, q);
      if (run.squadron.owner != e) continue;
      for (int i = 1; i <= 6; ++i) ships[i] += run.squadron.ships[i];
    }
    for (long s = 1; s <= run.config.numSystems; ++s) {
      ReadPlanet(run, s);
      const Planet& p = run.planet;
      if (p.owner != e) continue;
      population += p.population;
      systems += 1;
      for (int i = 1; i <= 6; ++i) ships[i] += p.ships[i];
      x.shortRangeCount = SaturateInt16(static_cast<Extended>(x.shortRangeCount) + p.shortRange);
      if (x.shortRangeCount < 1) x.shortRangeCount = 0;
      x.midRangeCount = SaturateInt16(static_cast<Extended>(x.midRangeCount) + p.midRange);
      if (x.midRangeCount < 1) x.midRangeCount = 0;
      x.longRangeCount = SaturateInt16(static_cast<Extended>(x.longRangeCount) + p.longRange);
      if (x.longRangeCount < 1) x.longRangeCount = 0;
      assets += p.assets;
    }
    x.population = SaturateInt32(static_cast<Extended>(population));
    x.systemCount = SaturateInt16(static_cast<Extended>(systems));
    for (int i = 1; i <= 6; ++i) x.ships[i] = SaturateInt16(static_cast<Extended>(ships[i]));
    x.assetTotal = SaturateInt16(static_cast<Extended>(assets));
    if (systems == run.config.numSystems) run.conqueror = static_cast<int16_t>(e);
    WriteEmpire(run, e);
  }
}

void LiteralCalculateScores(Run& run) {
  Progress(run, 9, "CalculateScores", "Calculating Score's");
  for (long e = 1; e <= run.config.numEmpires; ++e) {
    At(run, "CalculateScores", "empire", e);
    ReadEmpire(run, e);
    if (FieldText(run.empire.playerName).substr(0, 7) == "EMPTY  ") continue;
    const Empire& x = run.empire;
    const auto p = static_cast<float>(
        Floor(Extended(x.population) / static_cast<Extended>(10.0) + static_cast<Extended>(0.5)));
    Extended sum = Extended(10 * static_cast<int32_t>(x.ships[1]));
    sum += Extended(p);
    sum += Extended(20 * static_cast<int32_t>(x.ships[2]));
    sum += Extended(40 * static_cast<int32_t>(x.ships[3]));
    sum += Extended(80 * static_cast<int32_t>(x.ships[4]));
    sum += Extended(160 * static_cast<int32_t>(x.ships[5]));
    sum += Extended(320 * static_cast<int32_t>(x.ships[6]));
    const auto q = static_cast<float>(sum);
    const auto r = static_cast<float>(Extended(1000 * static_cast<int32_t>(x.systemCount)));
    const auto total = static_cast<float>(Extended(q) + Extended(r));
    run.empire.score = ToInt32(Extended(total), "CalculateScores");
    WriteEmpire(run, e);
  }
}

void LiteralMakeStandingsBulletins(Run& run, const std::string& plainName,
                                   const std::string& ansiName) {
  Progress(run, 11, "MakeStandingsBulletins", "Making Bulletins");
  std::vector<StandingsRow> rows;
  for (long e = 1; e <= run.config.numEmpires; ++e) {
    ReadEmpire(run, e);
    const std::string player = FieldText(run.empire.playerName);
    if (player.substr(0, 7) == "EMPTY  " || player.substr(0, 10) == "Eliminated") continue;
    rows.push_back({NumberText(static_cast<int32_t>(e)), SafeName(FieldText(run.empire.empireName)),
                    NumberText(static_cast<int32_t>(run.empire.systemCount)),
                    NumberText(run.empire.score)});
  }
  auto score = [](const StandingsRow& row) { return static_cast<float>(ParseNumber(row.score)); };
  for (size_t a = 0; a < rows.size(); ++a) {
    for (size_t b = a + 1; b < rows.size(); ++b) {
      if (score(rows[b]) > score(rows[a])) std::swap(rows[a], rows[b]);
    }
  }
  const size_t listed = rows.size() < 10 ? rows.size() : 10;
  if (!ansiName.empty()) run.store.WriteText(ansiName, AnsiStandingsText(run, rows, listed));
  if (!plainName.empty()) run.store.WriteText(plainName, PlainStandingsText(run, rows, listed));
}

}  // namespace vd::test
