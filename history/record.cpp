// SPDX-License-Identifier: MIT
// Recording a month in the history: its game, its empires, its eliminations and a victory.
#include <sqlite3.h>

#include <map>
#include <optional>

#include "history/empire_columns.h"
#include "history/history.h"
#include "history/statement.h"
#include "history/transaction.h"

namespace vd {

namespace {

std::optional<int64_t> OneValue(Statement& statement) {
  std::optional<int64_t> value;
  if (statement.Step()) value = statement.Int(0);
  statement.Reset();
  return value;
}

// The month (?1) and a parameter for every column after it.
std::string InsertEmpireSql() {
  std::string values = "?1";
  int index = 1;
  const EmpireMonth none;
  ForEachEmpireColumn(none, [&](const char*, ColumnKind, const auto&) {
    values += ", ?" + std::to_string(++index);
  });
  return "INSERT INTO empire_months (month, " + EmpireColumnList() + ") VALUES (" + values + ")";
}

void InsertEmpires(HistoryDb& db, int64_t monthId, const std::vector<EmpireMonth>& empires) {
  Statement insert(db, InsertEmpireSql());
  for (const EmpireMonth& e : empires) {
    insert.Bind(1, monthId);
    BindEmpire(insert, 2, e);
    insert.Run();
  }
}

// The month recorded again: only the rows that changed are written (the same month recorded
// twice writes nothing of its empires), so a replacement journals no more than it changes.
void ReplaceEmpires(HistoryDb& db, int64_t monthId, const std::vector<EmpireMonth>& empires) {
  std::map<long, std::string> before;
  Statement list(db, "SELECT " + EmpireColumnList() + " FROM empire_months WHERE month = ?1");
  list.Bind(1, monthId);
  while (list.Step()) {
    const EmpireMonth e = EmpireAt(list, 0);
    before.emplace(e.number, EmpireBytes(e));
  }
  Statement replace(db, "INSERT OR REPLACE" + InsertEmpireSql().substr(6));
  for (const EmpireMonth& e : empires) {
    const auto old = before.find(e.number);
    const bool same = old != before.end() && old->second == EmpireBytes(e);
    if (old != before.end()) before.erase(old);
    if (same) continue;
    replace.Bind(1, monthId);
    BindEmpire(replace, 2, e);
    replace.Run();
  }
  Statement gone(db, "DELETE FROM empire_months WHERE month = ?1 AND number = ?2");
  for (const auto& [number, bytes] : before) gone.Bind(1, monthId).Bind(2, number).Run();
}

// Empires live in the game's month before and marked eliminated now, with the names they had.
long RecordEliminations(HistoryDb& db, int64_t monthId, std::optional<int64_t> previous,
                        const std::vector<long>& eliminated) {
  if (!previous) return 0;
  Statement insert(db,
                   "INSERT INTO eliminations (month, number, empire_cp437, empire, player_cp437, "
                   "player) SELECT ?1, number, empire_cp437, empire, player_cp437, player FROM "
                   "empire_months WHERE month = ?2 AND number = ?3");
  long count = 0;
  for (const long number : eliminated) {
    insert.Bind(1, monthId).Bind(2, *previous).Bind(3, number);
    count += static_cast<long>(insert.Run());
  }
  return count;
}

// The game's month row for this month: the one recorded before, emptied of its eliminations
// (this recording replaces it), or a new one.
int64_t MonthRow(HistoryDb& db, int64_t game, int64_t key, RecordOutcome& outcome) {
  Statement existing(db, "SELECT id FROM months WHERE game = ?1 AND month_key = ?2");
  if (const std::optional<int64_t> id = OneValue(existing.Bind(1, game).Bind(2, key))) {
    outcome.replaced = true;
    Statement clearEliminations(db, "DELETE FROM eliminations WHERE month = ?1");
    clearEliminations.Bind(1, *id).Run();
    return *id;
  }
  Statement insert(db,
                   "INSERT INTO months (game, month_key, month, year, months_run, live_empires, "
                   "leader, leader_score, conqueror, recorded_at) VALUES (?1, ?2, 0, 0, 0, 0, "
                   "0, 0, 0, '')");
  insert.Bind(1, game).Bind(2, key).Run();
  Statement rowid(db, "SELECT last_insert_rowid()");
  return OneValue(rowid).value_or(0);
}

void FillMonthRow(HistoryDb& db, int64_t monthId, const MonthRecord& month) {
  int64_t leaderScore = 0;
  for (const EmpireMonth& e : month.empires) {
    if (e.number == month.leader) leaderScore = e.score;
  }
  Statement update(db,
                   "UPDATE months SET month = ?2, year = ?3, months_run = ?4, live_empires = ?5, "
                   "leader = ?6, leader_score = ?7, conqueror = ?8, "
                   "recorded_at = strftime('%Y-%m-%dT%H:%M:%SZ', 'now') WHERE id = ?1");
  update.Bind(1, monthId)
      .Bind(2, month.date.month)
      .Bind(3, month.date.year)
      .Bind(4, month.date.monthsRun)
      .Bind(5, static_cast<int64_t>(month.empires.size()))
      .Bind(6, month.leader)
      .Bind(7, leaderScore)
      .Bind(8, month.conqueror)
      .Run();
}

// The game's fingerprint follows its latest month, so what the door changes month by month
// never adds up to another galaxy.
void KeepGalaxy(HistoryDb& db, int64_t game, const std::vector<uint32_t>& galaxy) {
  std::string bytes;
  bytes.reserve(galaxy.size() * 4);
  for (const uint32_t print : galaxy) {
    for (int b = 0; b < 4; ++b) bytes += static_cast<char>((print >> (8 * b)) & 0xff);
  }
  Statement update(db, "UPDATE games SET galaxy = ?2 WHERE id = ?1");
  update.Bind(1, game).BindBlob(2, bytes).Run();
}

// A won game in the hall of fame; later months the winner still holds move its last month.
void EnterHallOfFame(HistoryDb& db, int64_t game, int64_t monthId, const EmpireMonth& w) {
  Statement first(db, "SELECT id FROM months WHERE game = ?1 ORDER BY month_key LIMIT 1");
  const int64_t firstId = OneValue(first.Bind(1, game)).value_or(monthId);
  Statement played(db,
                   "SELECT count(DISTINCT e.number) FROM months m JOIN empire_months e ON "
                   "e.month = m.id WHERE m.game = ?1");
  const int64_t empiresPlayed = OneValue(played.Bind(1, game)).value_or(0);
  Statement fame(db,
                 "INSERT OR REPLACE INTO hall_of_fame (game, first_month, last_month, winner, "
                 "empire_cp437, empire, player_cp437, player, score, empires_played) VALUES "
                 "(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)");
  fame.Bind(1, game)
      .Bind(2, firstId)
      .Bind(3, monthId)
      .Bind(4, w.number)
      .BindBlob(5, w.empireCp437)
      .BindText(6, w.empire)
      .BindBlob(7, w.playerCp437)
      .BindText(8, w.player)
      .Bind(9, w.score)
      .Bind(10, empiresPlayed)
      .Run();
}

}  // namespace

RecordOutcome HistoryDb::Record(const MonthRecord& month) {
  try {
    Transaction transaction(*this);
    RecordOutcome outcome;
    std::optional<long> game = GameOf(month);
    if (!game) {
      Statement insert(*this, "INSERT INTO games (systems, empire_slots) VALUES (?1, ?2)");
      insert.Bind(1, month.systems).Bind(2, month.empireSlots).Run();
      game = static_cast<long>(sqlite3_last_insert_rowid(db_));
      outcome.newGame = true;
    }
    outcome.game = *game;
    const int64_t key = MonthKey(month.date);
    Statement previous(*this,
                       "SELECT id FROM months WHERE game = ?1 AND month_key < ?2 ORDER BY "
                       "month_key DESC LIMIT 1");
    const std::optional<int64_t> previousId = OneValue(previous.Bind(1, *game).Bind(2, key));
    const int64_t monthId = MonthRow(*this, *game, key, outcome);
    FillMonthRow(*this, monthId, month);
    if (outcome.replaced) {
      ReplaceEmpires(*this, monthId, month.empires);
    } else {
      InsertEmpires(*this, monthId, month.empires);
    }
    outcome.eliminations = RecordEliminations(*this, monthId, previousId, month.eliminated);
    KeepGalaxy(*this, *game, month.galaxy);
    if (month.conqueror > 0) {
      outcome.victory = true;
      EnterHallOfFame(*this, *game, monthId, month.winner);
    }
    transaction.Commit();
    recorded_ = true;
    return outcome;
  } catch (...) {
    if (created_ && !recorded_) Discard();
    throw;
  }
}

}  // namespace vd
