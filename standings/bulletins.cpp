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
  std::vector<StandingsRow> rows = BuildStandingsTable(run);
  SortStandings(rows, kListed);
  const size_t listed = rows.size() < kListed ? rows.size() : kListed;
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
