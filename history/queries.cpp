// SPDX-License-Identifier: MIT
// Reading the history back: games, months, an empire's course, eliminations, the hall of fame,
// score series.
#include "history/empire_columns.h"
#include "history/history.h"
#include "history/statement.h"

namespace vd {

namespace {

GameDate DateAt(const Statement& row, int column) {
  GameDate date;
  date.month = static_cast<int16_t>(row.Int(column));
  date.year = static_cast<int16_t>(row.Int(column + 1));
  date.monthsRun = static_cast<int16_t>(row.Int(column + 2));
  return date;
}

}  // namespace

long HistoryDb::LatestGame() {
  Statement latest(*this, "SELECT max(id) FROM games");
  return latest.Step() ? static_cast<long>(latest.Int(0)) : 0;
}

std::vector<GameSummary> HistoryDb::Games() {
  std::vector<GameSummary> games;
  Statement list(*this,
                 "SELECT g.id, g.systems, g.empire_slots, count(m.id) FROM games g LEFT JOIN "
                 "months m ON m.game = g.id GROUP BY g.id ORDER BY g.id");
  Statement first(*this,
                  "SELECT month, year, months_run FROM months WHERE game = ?1 ORDER BY "
                  "month_key LIMIT 1");
  Statement last(*this,
                 "SELECT month, year, months_run FROM months WHERE game = ?1 ORDER BY month_key "
                 "DESC LIMIT 1");
  while (list.Step()) {
    GameSummary game;
    game.id = static_cast<long>(list.Int(0));
    game.systems = static_cast<long>(list.Int(1));
    game.empireSlots = static_cast<long>(list.Int(2));
    game.months = static_cast<long>(list.Int(3));
    first.Bind(1, game.id);
    if (first.Step()) game.first = DateAt(first, 0);
    first.Reset();
    last.Bind(1, game.id);
    if (last.Step()) game.last = DateAt(last, 0);
    last.Reset();
    games.push_back(game);
  }
  return games;
}

std::vector<MonthSummary> HistoryDb::Months(long game) {
  std::vector<MonthSummary> months;
  Statement list(
      *this,
      "SELECT m.month, m.year, m.months_run, m.live_empires, m.leader, m.leader_score, "
      "m.conqueror, (SELECT empire_cp437 FROM empire_months WHERE month = m.id AND number = "
      "m.leader), (SELECT count(*) FROM eliminations WHERE month = m.id) FROM months "
      "m WHERE m.game = ?1 ORDER BY m.month_key");
  list.Bind(1, game);
  while (list.Step()) {
    MonthSummary month;
    month.date = DateAt(list, 0);
    month.liveEmpires = static_cast<long>(list.Int(3));
    month.leader = static_cast<long>(list.Int(4));
    month.leaderScore = list.Int(5);
    month.conqueror = static_cast<long>(list.Int(6));
    month.leaderEmpireCp437 = list.Blob(7);
    month.eliminations = static_cast<long>(list.Int(8));
    months.push_back(month);
  }
  return months;
}

std::vector<CourseMonth> HistoryDb::Course(long game, long number) {
  std::vector<CourseMonth> course;
  // The game's months in order, each with one look-up of the empire by the primary key.
  Statement list(*this, "SELECT m.month, m.year, m.months_run, " + EmpireColumnList("e.") +
                            " FROM months m JOIN empire_months e ON e.month = m.id AND "
                            "e.number = ?1 WHERE m.game = ?2 ORDER BY m.month_key");
  list.Bind(1, number).Bind(2, game);
  while (list.Step()) course.push_back({DateAt(list, 0), EmpireAt(list, 3)});
  return course;
}

std::vector<Elimination> HistoryDb::Eliminations(long game) {
  std::vector<Elimination> out;
  Statement list(*this,
                 "SELECT m.month, m.year, m.months_run, x.number, x.empire_cp437, x.empire, "
                 "x.player_cp437, x.player FROM eliminations x JOIN months m ON m.id = x.month "
                 "WHERE m.game = ?1 ORDER BY m.month_key, x.number");
  list.Bind(1, game);
  while (list.Step()) {
    Elimination e;
    e.date = DateAt(list, 0);
    e.number = static_cast<long>(list.Int(3));
    e.empireCp437 = list.Blob(4);
    e.empire = list.Text(5);
    e.playerCp437 = list.Blob(6);
    e.player = list.Text(7);
    out.push_back(e);
  }
  return out;
}

std::vector<HallEntry> HistoryDb::HallOfFame() {
  std::vector<HallEntry> hall;
  Statement list(*this,
                 "SELECT h.game, f.month, f.year, f.months_run, l.month, l.year, l.months_run, "
                 "h.winner, h.empire_cp437, h.empire, h.player_cp437, h.player, h.score, "
                 "h.empires_played FROM hall_of_fame h JOIN months f ON f.id = h.first_month "
                 "JOIN months l ON l.id = h.last_month ORDER BY h.game");
  while (list.Step()) {
    HallEntry entry;
    entry.game = static_cast<long>(list.Int(0));
    entry.first = DateAt(list, 1);
    entry.last = DateAt(list, 4);
    entry.winner = static_cast<long>(list.Int(7));
    entry.empireCp437 = list.Blob(8);
    entry.empire = list.Text(9);
    entry.playerCp437 = list.Blob(10);
    entry.player = list.Text(11);
    entry.score = list.Int(12);
    entry.empiresPlayed = static_cast<long>(list.Int(13));
    hall.push_back(entry);
  }
  return hall;
}

std::vector<ScoreSeries> HistoryDb::Scores(long game, const std::vector<long>& numbers) {
  std::vector<ScoreSeries> all;
  Statement list(*this,
                 "SELECT m.month_key, e.score FROM months m JOIN empire_months e ON e.month = "
                 "m.id AND e.number = ?1 WHERE m.game = ?2 ORDER BY m.month_key");
  for (const long number : numbers) {
    ScoreSeries series;
    series.number = number;
    list.Bind(1, number).Bind(2, game);
    while (list.Step()) series.points.emplace_back(list.Int(0), list.Int(1));
    list.Reset();
    all.push_back(series);
  }
  return all;
}

}  // namespace vd
