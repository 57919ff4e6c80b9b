// SPDX-License-Identifier: MIT
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "history/history.h"
#include "tool/arguments.h"
#include "tool/standings.h"

namespace vd {

// The database a command names: --db FILE, else the one in the game directory.
std::string HistoryPath(const ToolCommand& command);

// vdtool history record and vdtool history show. Return the exit status.
int RecordHistoryCommand(Fs& disk, const ToolCommand& command, std::ostream& out,
                         std::ostream& err);
int ShowHistoryCommand(const ToolCommand& command, std::ostream& out, std::ostream& err);

// The most lines the chart draws (the first rows of the standings); more are no longer told
// apart, and a note says how many are left out.
inline constexpr size_t kChartLines = 20;

// What the standings page shows of the history: the scores of its listed empires over the
// recorded months of this game, and the hall of fame.
struct StandingsHistory {
  std::vector<MonthSummary> months;  // of the game the standings belong to; empty: none recorded
  std::vector<ScoreSeries> series;   // one per drawn empire: the first kChartLines rows
  std::vector<HallEntry> hall;
};

// Reads it for the standings of the game whose month is `month` (MonthOfGame of the same game).
StandingsHistory ReadStandingsHistory(HistoryDb& db, const Standings& standings,
                                      const MonthRecord& month);

// The page's history section: the chart (inline SVG) with its legend, and the hall of fame.
std::string HistoryHtml(const Standings& standings, const StandingsHistory& history);
// The style rules it needs.
std::string HistoryStyle();

}  // namespace vd
