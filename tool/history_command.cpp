// SPDX-License-Identifier: MIT
// vdtool history record and history show, and the history the standings page shows.
#include <memory>

#include "platform/exit_status.h"
#include "platform/fs.h"
#include "text/failure_line.h"
#include "tool/game_copy.h"
#include "tool/game_dir.h"
#include "tool/history.h"
#include "tool/standings.h"
#include "tool/writers/json.h"
#include "tool/writers/name_text.h"
#include "tool/writers/table.h"

namespace vd {

namespace {

using Align = TextTable::Align;

std::string Num(int64_t n) { return std::to_string(n); }

// The six ship counts with `separator` between them.
std::string ShipList(const EmpireMonth& e, const char* separator) {
  std::string list;
  for (size_t k = 1; k <= 6; ++k) {
    if (k > 1) list += separator;
    list += Num(e.ships[k]);
  }
  return list;
}

std::string GamesText(long n) { return n == 1 ? "1 game" : Num(n) + " games"; }

void PrintGames(const std::vector<GameSummary>& games, std::ostream& out) {
  TextTable table({{"Game"},
                   {"Systems"},
                   {"Empires"},
                   {"Months"},
                   {"First", Align::kLeft},
                   {"Last", Align::kLeft}});
  for (const GameSummary& g : games) {
    table.AddRow({Num(g.id), Num(g.systems), Num(g.empireSlots), Num(g.months),
                  GameDateText(g.first), GameDateText(g.last)});
  }
  out << "Games:\n";
  table.Print(out);
}

// Tables fit a terminal's width unless `wide`: names cut short, the fewer columns.
size_t Width(bool wide) { return wide ? 0 : TextTable::kTerminalWidth; }

void PrintMonths(long game, const std::vector<MonthSummary>& months, bool wide, std::ostream& out) {
  TextTable table({{"Month", Align::kLeft},
                   {"Run"},
                   {"Live"},
                   {"Leader"},
                   {"Empire", Align::kLeft, true},
                   {"Score"},
                   {"Out"},
                   {"Won by"}});
  for (const MonthSummary& m : months) {
    table.AddRow({GameDateText(m.date), Num(m.date.monthsRun), Num(m.liveEmpires),
                  m.leader ? Num(m.leader) : "-", DisplayName(m.leaderEmpireCp437),
                  m.leader ? Num(m.leaderScore) : "-", Num(m.eliminations),
                  m.conqueror ? Num(m.conqueror) : "-"});
  }
  out << "\nMonths of game " << game << " (Out: eliminated that month):\n";
  table.Print(out, Width(wide));
}

void PrintEliminations(const std::vector<Elimination>& eliminations, bool wide, std::ostream& out) {
  if (eliminations.empty()) return;
  TextTable table({{"Month", Align::kLeft},
                   {"#"},
                   {"Empire", Align::kLeft, true},
                   {"Player", Align::kLeft, true}});
  for (const Elimination& e : eliminations) {
    table.AddRow({GameDateText(e.date), Num(e.number), DisplayName(e.empireCp437),
                  DisplayName(e.playerCp437)});
  }
  out << "\nEliminated:\n";
  table.Print(out, Width(wide));
}

void PrintHall(const std::vector<HallEntry>& hall, bool wide, std::ostream& out) {
  out << "\nHall of fame:";
  if (hall.empty()) {
    out << " no game won yet\n";
    return;
  }
  std::vector<TextTable::Column> columns = {{"Game"},
                                            {"Won", Align::kLeft},
                                            {"#"},
                                            {"Empire", Align::kLeft, true},
                                            {"Player", Align::kLeft, true},
                                            {"Score"},
                                            {"Empires"}};
  if (wide) columns.insert(columns.begin() + 1, {"From", Align::kLeft});
  TextTable table(columns);
  for (const HallEntry& h : hall) {
    std::vector<std::string> row = {Num(h.game),
                                    GameDateText(h.last),
                                    Num(h.winner),
                                    DisplayName(h.empireCp437),
                                    DisplayName(h.playerCp437),
                                    Num(h.score),
                                    Num(h.empiresPlayed)};
    if (wide) row.insert(row.begin() + 1, GameDateText(h.first));
    table.AddRow(row);
  }
  out << "\n";
  table.Print(out, Width(wide));
}

void PrintCourse(long game, long number, const std::vector<CourseMonth>& course, bool wide,
                 std::ostream& out) {
  out << "Empire " << number << " in game " << game << ": ";
  if (course.empty()) {
    out << "not recorded live in any month\n";
    return;
  }
  out << course.size() << (course.size() == 1 ? " month\n" : " months\n");
  std::vector<TextTable::Column> columns = {{"Month", Align::kLeft},
                                            {"Empire", Align::kLeft, true},
                                            {"Player", Align::kLeft, true},
                                            {"Systems"},
                                            {"Score"},
                                            {"Population"}};
  if (wide) columns.insert(columns.end(), {{"Ships F/D/L/H/B/A"}, {"S/M/L"}, {"Assets"}});
  TextTable table(columns);
  for (const CourseMonth& c : course) {
    const EmpireMonth& e = c.empire;
    std::vector<std::string> row = {GameDateText(c.date),
                                    DisplayName(e.empireCp437),
                                    DisplayName(e.playerCp437),
                                    Num(e.systems),
                                    Num(e.score),
                                    Num(e.population)};
    if (wide) {
      row.push_back(ShipList(e, "/"));
      row.push_back(Num(e.shortRange) + "/" + Num(e.midRange) + "/" + Num(e.longRange));
      row.push_back(Num(e.assets));
    }
    table.AddRow(row);
  }
  table.Print(out, Width(wide));
}

std::string DateJson(const GameDate& date) { return GameDateJson(date); }

std::string CourseJson(long game, long number, const std::vector<CourseMonth>& course) {
  std::vector<std::string> rows;
  for (const CourseMonth& c : course) {
    const EmpireMonth& e = c.empire;
    rows.push_back(JsonObject()
                       .Raw("date", DateJson(c.date))
                       .Raw("empire", JsonName(e.empireCp437))
                       .Raw("player", JsonName(e.playerCp437))
                       .Int("systems", e.systems)
                       .Int("score", e.score)
                       .Int("population", e.population)
                       .Raw("ships", std::string("[") + ShipList(e, ", ") + "]")
                       .Int("shortRange", e.shortRange)
                       .Int("midRange", e.midRange)
                       .Int("longRange", e.longRange)
                       .Int("assets", e.assets)
                       .Str());
  }
  return "{\n  \"game\": " + Num(game) + ",\n  \"number\": " + Num(number) +
         ",\n  \"course\": " + JsonLines(rows, 2) + "\n}\n";
}

std::string HallJson(const std::vector<HallEntry>& hall) {
  std::vector<std::string> rows;
  for (const HallEntry& h : hall) {
    rows.push_back(JsonObject()
                       .Int("game", h.game)
                       .Raw("first", DateJson(h.first))
                       .Raw("won", DateJson(h.last))
                       .Int("number", h.winner)
                       .Raw("empire", JsonName(h.empireCp437))
                       .Raw("player", JsonName(h.playerCp437))
                       .Int("score", h.score)
                       .Int("empires", h.empiresPlayed)
                       .Str());
  }
  return JsonLines(rows, 2);
}

std::string HistoryJson(HistoryDb& db, long game) {
  std::vector<std::string> games;
  for (const GameSummary& g : db.Games()) {
    games.push_back(JsonObject()
                        .Int("game", g.id)
                        .Int("systems", g.systems)
                        .Int("empires", g.empireSlots)
                        .Int("months", g.months)
                        .Raw("first", DateJson(g.first))
                        .Raw("last", DateJson(g.last))
                        .Str());
  }
  std::vector<std::string> months;
  for (const MonthSummary& m : db.Months(game)) {
    months.push_back(JsonObject()
                         .Raw("date", DateJson(m.date))
                         .Int("liveEmpires", m.liveEmpires)
                         .Int("leader", m.leader)
                         .Raw("leaderEmpire", JsonName(m.leaderEmpireCp437))
                         .Int("leaderScore", m.leaderScore)
                         .Int("eliminated", m.eliminations)
                         .Int("conqueror", m.conqueror)
                         .Str());
  }
  std::vector<std::string> eliminated;
  for (const Elimination& e : db.Eliminations(game)) {
    eliminated.push_back(JsonObject()
                             .Raw("date", DateJson(e.date))
                             .Int("number", e.number)
                             .Raw("empire", JsonName(e.empireCp437))
                             .Raw("player", JsonName(e.playerCp437))
                             .Str());
  }
  return "{\n  \"games\": " + JsonLines(games, 2) + ",\n  \"game\": " + Num(game) +
         ",\n  \"months\": " + JsonLines(months, 2) +
         ",\n  \"eliminated\": " + JsonLines(eliminated, 2) +
         ",\n  \"hallOfFame\": " + HallJson(db.HallOfFame()) + "\n}\n";
}

}  // namespace

std::string HistoryPath(const ToolCommand& command) {
  return command.db ? *command.db : command.dir + "/" + kHistoryFile;
}

int RecordHistoryCommand(Fs& disk, const ToolCommand& command, std::ostream& out,
                         std::ostream& err) {
  GameCopy copy = CopyGame(disk, command.dir, command.config);
  if (RefusedAtStartUp(copy, err)) return kExitFailure;
  if (copy.interruptedRun) err << "vdtool: " << kInterruptedRunNote << "\n";
  if (copy.rollbackFailure) {
    err << "vdtool: the interrupted run cannot be rolled back (" << copy.rollbackFailure->Text()
        << "); nothing recorded\n";
    return kExitFailure;
  }
  const GameDir game = LoadGame(copy, GameRecords::kEmpiresAndSystems);
  if (!game.config) {
    err << "vdtool: "
        << ShownOnOneLine(game.configFound
                              ? "the configuration does not read: " + game.configFailure
                              : "no configuration file " + game.configName)
        << "; nothing recorded\n";
    return kExitFailure;
  }
  const MonthRecord month = MonthOfGame(*game.config, game.date, game.empires, game.planets);
  HistoryDb db(HistoryPath(command), HistoryDb::Mode::kRecord);
  const RecordOutcome outcome = db.Record(month);
  out << "Recorded " << GameDateText(month.date) << " of game " << outcome.game << " ("
      << month.empires.size() << " live empires";
  if (outcome.eliminations) out << ", " << outcome.eliminations << " eliminated";
  out << ") in " << db.Path();
  if (outcome.newGame) out << "; a new game";
  if (outcome.replaced) out << "; it replaces the month recorded before";
  out << "\n";
  if (outcome.victory) {
    out << "Hall of fame: " << DisplayName(month.winner.empireCp437) << " (empire "
        << month.winner.number << ") has conquered the galaxy\n";
  }
  return kExitSuccess;
}

int ShowHistoryCommand(const ToolCommand& command, std::ostream& out, std::ostream& /*err*/) {
  HistoryDb db(HistoryPath(command), HistoryDb::Mode::kRead);
  const long game = db.LatestGame();
  if (command.empire) {
    const std::vector<CourseMonth> course = db.Course(game, *command.empire);
    if (command.json) {
      out << CourseJson(game, *command.empire, course);
    } else {
      PrintCourse(game, *command.empire, course, command.wide, out);
    }
    return kExitSuccess;
  }
  if (command.json) {
    out << HistoryJson(db, game);
    return kExitSuccess;
  }
  const std::vector<GameSummary> games = db.Games();
  out << db.Path() << ": " << GamesText(static_cast<long>(games.size())) << "\n";
  if (!games.empty()) {
    PrintGames(games, out);
    PrintMonths(game, db.Months(game), command.wide, out);
    PrintEliminations(db.Eliminations(game), command.wide, out);
  }
  PrintHall(db.HallOfFame(), command.wide, out);
  return kExitSuccess;
}

StandingsHistory ReadStandingsHistory(HistoryDb& db, const Standings& standings,
                                      const MonthRecord& month) {
  StandingsHistory history;
  history.hall = db.HallOfFame();
  // Only the months of the game on the page: the game its month would be recorded under.
  const std::optional<long> game = db.GameOf(month);
  if (!game) return history;
  history.months = db.Months(*game);
  std::vector<long> numbers;
  for (const StandingsEntry& row : standings.rows) {
    if (numbers.size() == kChartLines) break;
    numbers.push_back(row.number);
  }
  history.series = db.Scores(*game, numbers);
  return history;
}

}  // namespace vd
