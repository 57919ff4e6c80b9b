// SPDX-License-Identifier: MIT
// MakeStandingsBulletins: the top ten written to the plain and ANSI bulletins.
#include "standings/bulletins.h"

#include <string>

#include "standings/standings_table.h"
#include "standings/standings_text.h"

namespace vd {

namespace {

constexpr size_t kListed = 10;

}  // namespace

void MakeStandingsBulletins(Run& run, const std::string& plainName, const std::string& ansiName) {
  Progress(run, 11, "MakeStandingsBulletins", "Making Bulletins");
  std::vector<RankedEmpire> ranked = RankLiveEmpires(run);
  SortStandings(ranked, kListed);
  const size_t listed = ranked.size() < kListed ? ranked.size() : kListed;
  // Only the listed rows are spelled out.
  std::vector<StandingsRow> rows;
  for (size_t i = 0; i < listed; ++i) rows.push_back(StandingsRowOf(run, ranked[i].number));
  if (!ansiName.empty()) {
    At(run, "MakeStandingsBulletins, ANSI bulletin");
    run.store.WriteText(ansiName, AnsiStandingsText(run, rows, listed));
  }
  if (!plainName.empty()) {
    At(run, "MakeStandingsBulletins, plain bulletin");
    run.store.WriteText(plainName, PlainStandingsText(run, rows, listed));
  }
}

}  // namespace vd
