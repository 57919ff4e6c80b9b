// SPDX-License-Identifier: MIT
// vdtool standings: the ranking, and its table, JSON and HTML forms.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "game/config.h"
#include "game/records.h"
#include "platform/fs.h"
#include "tool/arguments.h"

namespace vd {

struct StandingsHistory;

// One listed empire: its place in the standings and its record.
struct StandingsEntry {
  long rank = 0;
  long number = 0;
  Empire empire;
};

// The standings the bulletin shows, with the game date they belong to.
struct Standings {
  GameDate date;
  long live = 0;  // live empires, listed or not
  std::vector<StandingsEntry> rows;
};

// The live empires of the game in fs's current directory ranked by the bulletin's own table and
// sort (same order, same ties): the first ten, or every one when `all`.
Standings RankStandings(Fs& fs, const Config& config, bool all);

// The three forms.
// The table fits 80 columns, long names trimmed, unless `wide`.
void PrintStandingsTable(const Standings& standings, bool wide, std::ostream& out);
std::string StandingsJson(const Standings& standings);
// Pieces of the JSON form: the listed rows as an array, the date as an object.
std::string StandingsRowsJson(const Standings& standings, int indent);
std::string GameDateJson(const GameDate& date);
// With a history, the chart of the listed empires' scores and the hall of fame follow the table.
std::string StandingsHtml(const Standings& standings, const StandingsHistory* history = nullptr);

// "January 3001", or "month 13 of 3001" for a month without a name.
std::string GameDateText(const GameDate& date);

// vdtool standings. Returns the exit status.
int StandingsCommand(Fs& disk, const ToolCommand& command, std::ostream& out, std::ostream& err);

}  // namespace vd
