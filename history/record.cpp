// SPDX-License-Identifier: MIT
// Recording a month in the history: its game, its empires, its eliminations and a victory.
#include <sqlite3.h>

#include <optional>

#include "history/history.h"
#include "history/statement.h"
#include "history/transaction.h"

namespace vd {

namespace {

constexpr const char* kInsertEmpire =
    "INSERT INTO empire_months (month, number, empire_cp437, empire, player_cp437, player, "
    "systems, score, population, ships1, ships2, ships3, ships4, ships5, ships6, short_range, "
    "mid_range, long_range, assets) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, "
    "?13, ?14, ?15, ?16, ?17, ?18, ?19)";

std::optional<int64_t> OneValue(Statement& statement) {
  std::optional<int64_t> value;
  if (statement.Step()) value = statement.Int(0);
  statement.Reset();
  return value;
}

// The game this month belongs to: the latest one, unless the galaxy's size differs, the month
// is older than its last recorded month or its count of months run went back (a new game, or
// the old one restored from a backup), or it is the last month again but another game's: its
// months-run count or, for a won month, its conqueror differs.
std::optional<int64_t> SameGame(HistoryDb& db, const MonthRecord& month) {
  Statement latest(db,
                   "SELECT g.id, g.systems, g.empire_slots, m.month_key, m.months_run, "
                   "m.conqueror FROM games g LEFT JOIN months m ON m.game = g.id ORDER BY g.id "
                   "DESC, m.month_key DESC LIMIT 1");
  if (!latest.Step()) return std::nullopt;
  if (latest.Int(1) != month.systems || latest.Int(2) != month.empireSlots) return std::nullopt;
  const int64_t key = MonthKey(month.date);
  const int64_t lastKey = latest.Int(3), lastRun = latest.Int(4), lastConqueror = latest.Int(5);
  if (key < lastKey || month.date.monthsRun < lastRun) return std::nullopt;
  if (key == lastKey && (month.date.monthsRun != lastRun ||
                         (lastConqueror != 0 && lastConqueror != month.conqueror))) {
    return std::nullopt;
  }
  return latest.Int(0);
}

void InsertEmpires(HistoryDb& db, int64_t monthId, const std::vector<EmpireMonth>& empires) {
  Statement insert(db, kInsertEmpire);
  for (const EmpireMonth& e : empires) {
    insert.Bind(1, monthId)
        .Bind(2, e.number)
        .BindBlob(3, e.empireCp437)
        .BindText(4, e.empire)
        .BindBlob(5, e.playerCp437)
        .BindText(6, e.player)
        .Bind(7, e.systems)
        .Bind(8, e.score)
        .Bind(9, e.population);
    for (int c = 1; c <= 6; ++c) insert.Bind(9 + c, e.ships[static_cast<size_t>(c)]);
    insert.Bind(16, e.shortRange).Bind(17, e.midRange).Bind(18, e.longRange).Bind(19, e.assets);
    insert.Run();
  }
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

}  // namespace

RecordOutcome HistoryDb::Record(const MonthRecord& month) {
  Transaction transaction(*this);
  RecordOutcome outcome;
  const int64_t key = MonthKey(month.date);
  std::optional<int64_t> game = SameGame(*this, month);
  if (!game) {
    Statement insert(*this, "INSERT INTO games (systems, empire_slots) VALUES (?1, ?2)");
    insert.Bind(1, month.systems).Bind(2, month.empireSlots).Run();
    game = sqlite3_last_insert_rowid(db_);
    outcome.newGame = true;
  }
  outcome.game = static_cast<long>(*game);

  Statement previous(*this,
                     "SELECT id FROM months WHERE game = ?1 AND month_key < ?2 "
                     "ORDER BY month_key DESC LIMIT 1");
  const std::optional<int64_t> previousId = OneValue(previous.Bind(1, *game).Bind(2, key));
  Statement existing(*this, "SELECT id FROM months WHERE game = ?1 AND month_key = ?2");
  std::optional<int64_t> monthId = OneValue(existing.Bind(1, *game).Bind(2, key));

  int64_t leaderScore = 0;
  for (const EmpireMonth& e : month.empires) {
    if (e.number == month.leader) leaderScore = e.score;
  }
  if (monthId) {
    // The same month again: this recording replaces the earlier one.
    outcome.replaced = true;
    Statement clearEmpires(*this, "DELETE FROM empire_months WHERE month = ?1");
    clearEmpires.Bind(1, *monthId).Run();
    Statement clearEliminations(*this, "DELETE FROM eliminations WHERE month = ?1");
    clearEliminations.Bind(1, *monthId).Run();
  } else {
    Statement insert(*this,
                     "INSERT INTO months (game, month_key, month, year, months_run, "
                     "live_empires, leader, leader_score, conqueror, recorded_at) VALUES (?1, "
                     "?2, 0, 0, 0, 0, 0, 0, 0, '')");
    insert.Bind(1, *game).Bind(2, key).Run();
    monthId = sqlite3_last_insert_rowid(db_);
  }
  Statement update(*this,
                   "UPDATE months SET month = ?2, year = ?3, months_run = ?4, live_empires = ?5, "
                   "leader = ?6, leader_score = ?7, conqueror = ?8, "
                   "recorded_at = strftime('%Y-%m-%dT%H:%M:%SZ', 'now') WHERE id = ?1");
  update.Bind(1, *monthId)
      .Bind(2, month.date.month)
      .Bind(3, month.date.year)
      .Bind(4, month.date.monthsRun)
      .Bind(5, static_cast<int64_t>(month.empires.size()))
      .Bind(6, month.leader)
      .Bind(7, leaderScore)
      .Bind(8, month.conqueror)
      .Run();
  InsertEmpires(*this, *monthId, month.empires);
  outcome.eliminations = RecordEliminations(*this, *monthId, previousId, month.eliminated);

  if (month.conqueror > 0) {
    // A won game in the hall of fame; later months the winner still holds move its last month.
    outcome.victory = true;
    Statement first(*this, "SELECT id FROM months WHERE game = ?1 ORDER BY month_key LIMIT 1");
    const int64_t firstId = OneValue(first.Bind(1, *game)).value_or(*monthId);
    Statement played(*this,
                     "SELECT count(DISTINCT e.number) FROM months m JOIN empire_months e ON "
                     "e.month = m.id WHERE m.game = ?1");
    const int64_t empiresPlayed = OneValue(played.Bind(1, *game)).value_or(0);
    Statement fame(*this,
                   "INSERT OR REPLACE INTO hall_of_fame (game, first_month, last_month, winner, "
                   "empire_cp437, empire, player_cp437, player, score, empires_played) VALUES "
                   "(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)");
    const EmpireMonth& w = month.winner;
    fame.Bind(1, *game)
        .Bind(2, firstId)
        .Bind(3, *monthId)
        .Bind(4, w.number)
        .BindBlob(5, w.empireCp437)
        .BindText(6, w.empire)
        .BindBlob(7, w.playerCp437)
        .BindText(8, w.player)
        .Bind(9, w.score)
        .Bind(10, empiresPlayed)
        .Run();
  }
  transaction.Commit();
  return outcome;
}

}  // namespace vd
