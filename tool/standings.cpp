// SPDX-License-Identifier: MIT
// vdtool standings: ranking as the bulletin does, and the table.
#include "tool/standings.h"

#include "game/run.h"
#include "game/store.h"
#include "platform/console.h"
#include "platform/exit_status.h"
#include "platform/random.h"
#include "standings/standings_table.h"
#include "text/failure_line.h"
#include "text/text_functions.h"
#include "tool/game_copy.h"
#include "tool/game_dir.h"
#include "tool/history.h"
#include "tool/writers/describe.h"
#include "tool/writers/name_text.h"
#include "tool/writers/table.h"

namespace vd {

namespace {

constexpr size_t kBulletinRows = 10;

}  // namespace

Standings RankStandings(Fs& fs, const Config& config, bool all) {
  // The bulletin's own code reads the records through a run that is never committed.
  GameStore store(fs, ".", nullptr);
  RecordingConsole console;
  RunRandom random(0);
  Run run(config, store, console, random);
  std::vector<RankedEmpire> ranked = RankLiveEmpires(run);
  const size_t listed = all || ranked.size() < kBulletinRows ? ranked.size() : kBulletinRows;
  SortStandings(ranked, listed);

  Standings standings;
  standings.live = static_cast<long>(ranked.size());
  standings.date = GameDate::Decode(store.OpenRecords(kDateFile, GameDate::kLength).Read(1));
  for (size_t i = 0; i < listed; ++i) {
    StandingsEntry entry;
    entry.rank = static_cast<long>(i + 1);
    entry.number = ranked[i].number;
    ReadEmpire(run, entry.number);
    entry.empire = run.empire;
    standings.rows.push_back(entry);
  }
  return standings;
}

std::string GameDateText(const GameDate& date) {
  const std::string name = MonthName(date.month);
  if (name.empty())
    return "month " + std::to_string(date.month) + " of " + std::to_string(date.year);
  return name + " " + std::to_string(date.year);
}

void PrintStandingsTable(const Standings& standings, bool wide, std::ostream& out) {
  using Align = TextTable::Align;
  TextTable table({{"Rank"},
                   {"#"},
                   {"Empire", Align::kLeft, true},
                   {"Player", Align::kLeft, true},
                   {"Systems"},
                   {"Score"}});
  for (const StandingsEntry& row : standings.rows) {
    table.AddRow({std::to_string(row.rank), std::to_string(row.number),
                  DisplayName(FieldText(row.empire.empireName)),
                  DisplayName(FieldText(row.empire.playerName)),
                  std::to_string(row.empire.systemCount), std::to_string(row.empire.score)});
  }
  out << "Standings, " << GameDateText(standings.date) << ": " << standings.rows.size() << " of "
      << standings.live << " live empires\n";
  if (!table.Empty()) table.Print(out, wide ? 0 : TextTable::kTerminalWidth);
}

int StandingsCommand(Fs& disk, const ToolCommand& command, std::ostream& out, std::ostream& err) {
  GameCopy copy = CopyGame(disk, command.dir, command.config);
  if (RefusedAtStartUp(copy, err)) return kExitFailure;
  if (copy.interruptedRun) err << "vdtool: " << ShownOnOneLine(JournalNote(copy)) << "\n";
  const GameDir game = LoadGame(copy, GameRecords::kEmpiresAndSystems);
  if (command.config && !game.configFound) {
    err << "vdtool: no configuration file " << ShownOnOneLine(*command.config) << "\n";
    return kExitFailure;
  }
  // Without a configuration that reads, the empires the file holds.
  Config config;
  if (game.config) {
    config = *game.config;
  } else {
    config.numEmpires = static_cast<float>(game.empiresInFile);
  }
  const Standings standings = RankStandings(copy.fs, config, command.all);
  if (command.json) {
    out << StandingsJson(standings);
  } else if (command.html && command.history) {
    HistoryDb db(HistoryPath(command), HistoryDb::Mode::kRead);
    const StandingsHistory history = ReadStandingsHistory(
        db, standings, MonthOfGame(config, standings.date, game.empires, game.planets));
    out << StandingsHtml(standings, &history);
  } else if (command.html) {
    out << StandingsHtml(standings);
  } else {
    PrintStandingsTable(standings, command.wide, out);
  }
  return kExitSuccess;
}

}  // namespace vd
