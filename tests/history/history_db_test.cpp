// SPDX-License-Identifier: MIT
// The history database: months recorded, replaced, new games, eliminations, the hall of fame,
// and the databases it refuses.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "history/empire_columns.h"
#include "history/history.h"
#include "history/schema.h"
#include "support/game_builder.h"
#include "support/test_support.h"
#include "text/text_functions.h"

namespace vd {
namespace {

using test::MakeEmpire;
using test::TempDir;

Config Galaxy(int systems, int empires) {
  Config config;
  config.numSystems = static_cast<float>(systems);
  config.numEmpires = static_cast<float>(empires);
  return config;
}

Empire Live(const std::string& player, const std::string& name, int32_t score, int16_t systems) {
  Empire e = MakeEmpire(player, name);
  e.score = score;
  e.systemCount = systems;
  e.population = score * 3;
  e.ships[6] = 2;
  return e;
}

MonthRecord Month(int month, int year, const std::vector<Empire>& empires, int systems = 10) {
  return MonthOfGame(Galaxy(systems, static_cast<int>(empires.size())),
                     GameDate{static_cast<int16_t>(month), static_cast<int16_t>(year),
                              static_cast<int16_t>((year - 3001) * 12 + month)},
                     empires, {});
}

// SQL on the database itself, for the tests' own looks and damage.
void Sql(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
      << (error ? error : "");
  sqlite3_free(error);
  sqlite3_close(db);
}

std::string ErrorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const HistoryError& e) {
    return e.what();
  }
  return "(no error)";
}

TEST(HistoryDb, RecordsMonthsAndReplacesTheSameMonth) {
  TempDir dir;
  const std::string path = dir / "h.sqlite";
  std::vector<Empire> empires = {Live("Ann", "Red", 500, 3), MakeEmpire("EMPTY", ""),
                                 Live("Bob", "Blue", 700, 4)};
  {
    HistoryDb db(path, HistoryDb::Mode::kRecord);
    const RecordOutcome first = db.Record(Month(1, 3001, empires));
    EXPECT_TRUE(first.newGame);
    EXPECT_FALSE(first.replaced);
    empires[0].score = 900;
    EXPECT_FALSE(db.Record(Month(2, 3001, empires)).newGame);
    // The same month again, with other totals: it replaces the first recording.
    empires[0].score = 950;
    const RecordOutcome again = db.Record(Month(2, 3001, empires));
    EXPECT_TRUE(again.replaced);
    EXPECT_FALSE(again.newGame);
  }
  HistoryDb db(path, HistoryDb::Mode::kRead);
  ASSERT_EQ(db.Games().size(), 1u);
  const std::vector<MonthSummary> months = db.Months(1);
  ASSERT_EQ(months.size(), 2u);
  EXPECT_EQ(months[0].leader, 3);
  EXPECT_EQ(months[0].leaderScore, 700);
  EXPECT_EQ(months[1].leader, 1);
  EXPECT_EQ(months[1].liveEmpires, 2);
  const std::vector<CourseMonth> course = db.Course(1, 1);
  ASSERT_EQ(course.size(), 2u);
  EXPECT_EQ(course[0].empire.score, 500);
  EXPECT_EQ(course[1].empire.score, 950);
  EXPECT_EQ(course[1].empire.population, 1500);
  EXPECT_EQ(course[1].empire.ships[6], 2);
  EXPECT_EQ(course[1].empire.player, "Ann");
  EXPECT_TRUE(db.Course(1, 2).empty());  // a free slot is never recorded
}

// A month recorded again holds exactly its new rows: unchanged ones kept, changed ones
// rewritten, a slot freed since gone, a new empire added.
TEST(HistoryDb, AMonthRecordedAgainHoldsItsNewRows) {
  TempDir dir;
  HistoryDb db(dir / "h.sqlite", HistoryDb::Mode::kRecord);
  std::vector<Empire> empires = {Live("Ann", "Red", 5, 1), Live("Bob", "Blue", 6, 1),
                                 Live("Cy", "Green", 7, 1), MakeEmpire("EMPTY", "")};
  db.Record(Month(1, 3001, empires));
  db.Record(Month(2, 3001, empires));
  empires[1] = MakeEmpire("EMPTY", "");
  empires[2].score = 70;
  empires[3] = Live("Di", "Gold", 1, 1);
  EXPECT_TRUE(db.Record(Month(2, 3001, empires)).replaced);
  const auto scores = [&](long number) {
    std::vector<int64_t> out;
    for (const CourseMonth& c : db.Course(1, number)) out.push_back(c.empire.score);
    return out;
  };
  EXPECT_EQ(scores(1), (std::vector<int64_t>{5, 5}));
  EXPECT_EQ(scores(2), (std::vector<int64_t>{6}));
  EXPECT_EQ(scores(3), (std::vector<int64_t>{7, 70}));
  EXPECT_EQ(scores(4), (std::vector<int64_t>{1}));
  EXPECT_EQ(db.Months(1)[1].liveEmpires, 3);
  EXPECT_EQ(db.Course(1, 4)[0].empire.player, "Di");
}

TEST(HistoryDb, AnOlderMonthOrAnotherGalaxyStartsANewGame) {
  struct Case {
    std::string name;
    int month, year, systems;
    bool newGame;
    int monthsRunShift = 0;
  };
  const std::vector<Case> cases = {
      {"the next month", 4, 3001, 10, false},
      {"a later year", 1, 3005, 10, false},
      {"an older month", 2, 3001, 10, true},
      {"another number of systems", 4, 3001, 11, true},
      {"the same month", 3, 3001, 10, false},
      {"the same month of a game that has run fewer months", 3, 3001, 10, true, -2},
      {"a later month whose count of months run went back", 5, 3001, 10, true, -4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    HistoryDb db(dir / "h.sqlite", HistoryDb::Mode::kRecord);
    const std::vector<Empire> empires = {Live("Ann", "Red", 5, 1)};
    db.Record(Month(3, 3001, empires));
    MonthRecord next = Month(c.month, c.year, empires, c.systems);
    next.date.monthsRun = static_cast<int16_t>(next.date.monthsRun + c.monthsRunShift);
    const RecordOutcome outcome = db.Record(next);
    EXPECT_EQ(outcome.newGame, c.newGame);
    // Nothing recorded is lost.
    EXPECT_EQ(db.Months(1).size(), c.newGame || outcome.replaced ? 1u : 2u);
    EXPECT_EQ(db.Games().size(), c.newGame ? 2u : 1u);
  }
}

TEST(HistoryDb, EliminationsKeepTheNamesTheEmpireHad) {
  TempDir dir;
  HistoryDb db(dir / "h.sqlite", HistoryDb::Mode::kRecord);
  std::vector<Empire> empires = {Live("Ann",
                                      "Red \x01"
                                      "Dawn",
                                      5, 1),
                                 Live("Bob", "Blue", 9, 2), MakeEmpire("Eliminated", "Eliminated")};
  EXPECT_EQ(db.Record(Month(1, 3001, empires)).eliminations, 0);
  empires[0] = MakeEmpire("Eliminated", "Eliminated");
  EXPECT_EQ(db.Record(Month(2, 3001, empires)).eliminations, 1);
  // Recorded again, the month still has its one elimination.
  EXPECT_EQ(db.Record(Month(2, 3001, empires)).eliminations, 1);
  const std::vector<Elimination> out = db.Eliminations(1);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].number, 1);
  EXPECT_EQ(out[0].empireCp437, "Red  Dawn");  // as the bulletin shows it
  EXPECT_EQ(out[0].player, "Ann");
  EXPECT_EQ(out[0].date.month, 2);
  EXPECT_EQ(db.Months(1)[1].eliminations, 1);
}

TEST(HistoryDb, AWonGameGoesIntoTheHallOfFame) {
  TempDir dir;
  HistoryDb db(dir / "h.sqlite", HistoryDb::Mode::kRecord);
  std::vector<Empire> empires = {Live("Ann", "Red", 5, 4), Live("Bob", "Blue \xB0\xDB", 9, 6)};
  db.Record(Month(1, 3001, empires));
  EXPECT_TRUE(db.HallOfFame().empty());
  empires[0] = MakeEmpire("Eliminated", "Eliminated");
  empires[1].systemCount = 10;
  empires[1].score = 12345;
  EXPECT_TRUE(db.Record(Month(2, 3001, empires)).victory);
  const std::vector<HallEntry> hall = db.HallOfFame();
  ASSERT_EQ(hall.size(), 1u);
  EXPECT_EQ(hall[0].winner, 2);
  EXPECT_EQ(hall[0].empireCp437, "Blue \xB0\xDB");
  EXPECT_EQ(hall[0].empire, "Blue \u2591\u2588");
  EXPECT_EQ(hall[0].score, 12345);
  EXPECT_EQ(hall[0].first.month, 1);
  EXPECT_EQ(hall[0].last.month, 2);
  EXPECT_EQ(hall[0].empiresPlayed, 2);
  // The next game starts a new line of months; the hall keeps the winner.
  db.Record(Month(1, 3001, {Live("Cy", "Green", 1, 1)}, 5));
  EXPECT_EQ(db.HallOfFame().size(), 1u);
}

TEST(HistoryDb, RefusesWhatIsNotItsOwnInOneLine) {
  struct Case {
    std::string name;
    std::function<void(const std::string&)> make;
    std::string says;
  };
  const std::vector<Case> cases = {
      {"a text file", [](const std::string& p) { test::WriteFile(p, std::string(5000, 'x')); },
       "is not a Vorandia history database (not an SQLite file)"},
      {"another program's database",
       [](const std::string& p) { Sql(p, "CREATE TABLE accounts (id INTEGER, balance REAL);"); },
       "is not a Vorandia history database (another program's tables)"},
      {"another application id",
       [](const std::string& p) { Sql(p, "PRAGMA application_id = 42; CREATE TABLE t (x);"); },
       "another program's SQLite file"},
      {"a newer schema",
       [](const std::string& p) {
         HistoryDb(p, HistoryDb::Mode::kRecord);
         Sql(p, "PRAGMA user_version = 7;");
       },
       "has schema version 7, newer than the 2 this vdtool knows: written by a newer vdtool, "
       "or damaged"},
      // One flipped byte of the header: never taken for a schema to bring up to date.
      {"a negative schema version",
       [](const std::string& p) {
         HistoryDb(p, HistoryDb::Mode::kRecord);
         Sql(p, "PRAGMA user_version = -5;");
       },
       "damaged (schema version -5)"},
      {"the schema version's high byte flipped",
       [](const std::string& p) {
         HistoryDb(p, HistoryDb::Mode::kRecord);
         Sql(p, "PRAGMA user_version = -2147483646;");
       },
       "damaged (schema version -2147483646)"},
      {"a damaged database",
       [](const std::string& p) {
         {
           HistoryDb db(p, HistoryDb::Mode::kRecord);
           db.Record(Month(1, 3001, {Live("Ann", "Red", 5, 1)}));
         }
         std::string bytes = test::ReadFile(p);
         // Every page after the first: the schema is there, the tables are garbage.
         for (size_t i = 4096; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
         test::WriteFile(p, bytes);
       },
       "damaged"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string path = dir / "h.sqlite";
    c.make(path);
    const std::string before = test::ReadFile(path);
    const std::string error = ErrorOf([&] {
      HistoryDb db(path, HistoryDb::Mode::kRecord);
      db.Record(Month(2, 3001, {Live("Ann", "Red", 5, 1)}));
    });
    EXPECT_NE(error.find("history database " + path + ": "), std::string::npos) << error;
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    EXPECT_TRUE(test::ReadFile(path) == before) << "the database was changed";
  }
}

// SQLite writes its journal (and, in WAL mode, its log and shared memory) beside the database,
// by name: one planted as a link would take the recording's bytes elsewhere.
TEST(HistoryDb, RefusesCompanionsThatAreLinksAndMakesNothing) {
  for (const char* suffix : {"-journal", "-wal", "-shm"}) {
    for (const bool existing : {false, true}) {
      for (const char* kind : {"dangling link", "link", "hard link"}) {
        SCOPED_TRACE(std::string(suffix) + (existing ? ", database there, " : ", no database, ") +
                     kind);
        TempDir dir;
        const std::string path = dir / "h.sqlite";
        if (existing) {
          HistoryDb db(path, HistoryDb::Mode::kRecord);
          db.Record(Month(1, 3001, {Live("Ann", "Red", 5, 1)}));
        }
        const std::string outside = dir / "outside";
        if (std::string(kind) != "dangling link") test::WriteFile(outside, "keep");
        const std::string companion = path + suffix;
        if (std::string(kind) == "hard link") {
          ASSERT_EQ(link(outside.c_str(), companion.c_str()), 0);
        } else {
          ASSERT_EQ(symlink(outside.c_str(), companion.c_str()), 0);
        }
        const auto before = test::Snapshot(dir.Path());
        for (const auto mode : {HistoryDb::Mode::kRecord, HistoryDb::Mode::kRead}) {
          if (!existing && mode == HistoryDb::Mode::kRead) continue;  // "not found" comes first
          const std::string error = ErrorOf([&] {
            HistoryDb db(path, mode);
            db.Record(Month(2, 3001, {Live("Ann", "Red", 5, 1)}));
          });
          EXPECT_EQ(error, "history database " + companion +
                               ": Permission denied (a link or no plain file; remove it)");
        }
        EXPECT_TRUE(test::Snapshot(dir.Path()) == before) << "a file was made or changed";
      }
    }
  }
}

// Another user's link on the way to the database: a recording would write where that user
// chose. It is refused, and nothing is made.
TEST(HistoryDb, AnotherUsersLinkOnTheWayStopsARecording) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root, to give the link to another user";
  TempDir dir;
  std::filesystem::create_directories(dir / "real");
  ASSERT_EQ(symlink((dir / "real").c_str(), (dir / "via").c_str()), 0);
  ASSERT_EQ(lchown((dir / "via").c_str(), 65534, 65534), 0);
  const std::string via = dir / "via/h.sqlite";
  EXPECT_EQ(ErrorOf([&] { HistoryDb(via, HistoryDb::Mode::kRecord); }),
            "history database " + via + ": Permission denied (a link on the way to it)");
  EXPECT_TRUE(std::filesystem::is_empty(dir / "real"));
}

// What a reader who may only read the file says, run as another user in a child: ""
// when it read the game's months.
std::string ReadAsAnotherUser(const std::string& path) {
  const test::ProgramResult read = test::RunAs(test::UnprivilegedAccount(), [&] {
    const std::string said = ErrorOf([&] { HistoryDb(path, HistoryDb::Mode::kRead).Months(1); });
    if (said != "(no error)") std::fputs(said.c_str(), stderr);
    return 0;
  });
  EXPECT_EQ(read.status, 0) << read.err;
  return read.err;
}

// In a directory the reader may not write: the rollback-journal database reads; one an earlier
// vdtool left in WAL mode cannot, and the line says why and what mends it.
TEST(HistoryDb, AReaderWhoMayOnlyReadTheFile) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root, to read as another user";
  if (test::UnprivilegedUser() < 0) GTEST_SKIP() << test::UnprivilegedAccount().whyNone;
  TempDir dir;
  chmod(dir.Path().c_str(), 0755);
  const std::string path = dir / "h.sqlite";
  {
    HistoryDb db(path, HistoryDb::Mode::kRecord);
    db.Record(Month(1, 3001, {Live("Ann", "Red", 5, 1)}));
  }
  chmod(path.c_str(), 0644);
  EXPECT_EQ(ReadAsAnotherUser(path), "");
  Sql(path, "PRAGMA journal_mode = WAL;");
  EXPECT_EQ(ReadAsAnotherUser(path),
            "history database " + path +
                ": Permission denied (an earlier vdtool left it in WAL mode, which only a user "
                "who may write its directory can read; the next vdtool history record converts "
                "it)");
  { HistoryDb db(path, HistoryDb::Mode::kRecord); }
  EXPECT_EQ(ReadAsAnotherUser(path), "");
}

TEST(HistoryDb, RefusesADatabaseWithAnotherName) {
  TempDir dir;
  const std::string path = dir / "h.sqlite";
  { HistoryDb db(path, HistoryDb::Mode::kRecord); }
  ASSERT_EQ(link(path.c_str(), (dir / "other").c_str()), 0);
  const std::string before = test::ReadFile(path);
  EXPECT_EQ(ErrorOf([&] { HistoryDb(path, HistoryDb::Mode::kRecord); }),
            "history database " + path + ": Permission denied (it has another name)");
  EXPECT_TRUE(test::ReadFile(path) == before);
}

// A reader sees one state from its open to its end: a recording waits for it (or gives up), and
// never shows half of itself.
TEST(HistoryDb, AReaderReadsOneSnapshot) {
  TempDir dir;
  const std::string path = dir / "h.sqlite";
  {
    HistoryDb db(path, HistoryDb::Mode::kRecord);
    db.Record(Month(1, 3001, {Live("Ann", "Red", 5, 1)}));
  }
  HistoryDb reader(path, HistoryDb::Mode::kRead);
  EXPECT_EQ(reader.Months(1).size(), 1u);
  const std::string error = ErrorOf([&] {
    HistoryDb writer(path, HistoryDb::Mode::kRecord, 100);
    writer.Record(Month(2, 3001, {Live("Ann", "Red", 6, 1)}));
  });
  EXPECT_NE(error.find("locked by another program"), std::string::npos) << error;
  EXPECT_EQ(reader.Months(1).size(), 1u);
  EXPECT_EQ(reader.Course(1, 1).size(), 1u);
}

// The recorder's own connection enforces the tables' references: a planted trigger that files
// a row under a game that is not there makes the recording fail, and nothing of it stays.
TEST(HistoryDb, ForeignKeysAreKept) {
  TempDir dir;
  const std::string path = dir / "h.sqlite";
  {
    HistoryDb db(path, HistoryDb::Mode::kRecord);
    db.Record(Month(1, 3001, {Live("Ann", "Red", 5, 1)}));
  }
  Sql(path,
      "CREATE TABLE probe (game INTEGER REFERENCES games (id)); CREATE TRIGGER orphan AFTER "
      "INSERT ON months BEGIN INSERT INTO probe VALUES (999); END;");
  const std::string error = ErrorOf([&] {
    HistoryDb db(path, HistoryDb::Mode::kRecord);
    db.Record(Month(2, 3001, {Live("Ann", "Red", 6, 1)}));
  });
  EXPECT_NE(error.find("FOREIGN KEY constraint failed"), std::string::npos) << error;
  HistoryDb db(path, HistoryDb::Mode::kRead);
  EXPECT_EQ(db.Months(1).size(), 1u);
}

// A database of the first schema, in WAL mode as the first vdtool made it: brought up to date,
// switched to a rollback journal, and its game goes on.
TEST(HistoryDb, AnOlderDatabaseGoesOnWithItsGame) {
  TempDir dir;
  const std::string path = dir / "h.sqlite";
  {
    HistoryDb db(path, HistoryDb::Mode::kRecord);
    db.Record(Month(1, 3001, {Live("Ann", "Red", 5, 1)}));
  }
  // Back to version 1 as it was: no fingerprint column.
  Sql(path,
      "PRAGMA journal_mode = WAL; CREATE TABLE g1 AS SELECT id, systems, empire_slots FROM "
      "games; PRAGMA foreign_keys = OFF; DROP TABLE games; CREATE TABLE games (id INTEGER "
      "PRIMARY KEY, systems INTEGER NOT NULL, empire_slots INTEGER NOT NULL); INSERT INTO games "
      "SELECT * FROM g1; DROP TABLE g1; PRAGMA user_version = 1;");
  EXPECT_NE(ErrorOf([&] { HistoryDb(path, HistoryDb::Mode::kRead); }).find("older schema"),
            std::string::npos);
  {
    HistoryDb db(path, HistoryDb::Mode::kRecord);
    const RecordOutcome next = db.Record(Month(2, 3001, {Live("Ann", "Red", 6, 1)}));
    EXPECT_FALSE(next.newGame);
    EXPECT_EQ(next.game, 1);
  }
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &raw), SQLITE_OK);
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(raw, "PRAGMA journal_mode", -1, &s, nullptr);
  ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)), "delete");
  sqlite3_finalize(s);
  sqlite3_close(raw);
}

// The one list of an empire's columns is the table's, name for name and in order.
TEST(HistoryDb, TheEmpireColumnsAreTheTables) {
  TempDir dir;
  const std::string path = dir / "h.sqlite";
  { HistoryDb db(path, HistoryDb::Mode::kRecord); }
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(db, "SELECT name FROM pragma_table_info('empire_months') ORDER BY cid", -1, &s,
                     nullptr);
  std::string columns;
  while (sqlite3_step(s) == SQLITE_ROW) {
    columns += (columns.empty() ? "" : ", ") +
               std::string(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
  }
  sqlite3_finalize(s);
  sqlite3_close(db);
  EXPECT_EQ(columns, "month, " + EmpireColumnList());
}

TEST(HistoryDb, WaitsForALockThenGivesUp) {
  TempDir dir;
  const std::string path = dir / "h.sqlite";
  { HistoryDb db(path, HistoryDb::Mode::kRecord); }
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  const std::string error = ErrorOf([&] {
    HistoryDb db(path, HistoryDb::Mode::kRecord, 200);
    db.Record(Month(1, 3001, {Live("Ann", "Red", 5, 1)}));
  });
  EXPECT_NE(error.find("locked by another program"), std::string::npos) << error;
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  HistoryDb db(path, HistoryDb::Mode::kRecord);
  EXPECT_TRUE(db.Games().empty());
}

TEST(HistoryDb, ReadingNeedsADatabaseAndCreatesNone) {
  TempDir dir;
  const std::string path = dir / "none.sqlite";
  EXPECT_NE(ErrorOf([&] { HistoryDb(path, HistoryDb::Mode::kRead); }).find("not found"),
            std::string::npos);
  EXPECT_FALSE(test::FileExists(path));
  const std::string link = dir / "link.sqlite";
  ASSERT_EQ(symlink((dir / "elsewhere").c_str(), link.c_str()), 0);
  EXPECT_NE(ErrorOf([&] { HistoryDb(link, HistoryDb::Mode::kRecord); }).find("symbolic link"),
            std::string::npos);
  EXPECT_FALSE(test::FileExists(dir / "elsewhere"));
}

TEST(HistoryDb, NewDatabaseCarriesItsMarksAndARollbackJournal) {
  TempDir dir;
  const std::string path = dir / "h.sqlite";
  { HistoryDb db(path, HistoryDb::Mode::kRecord); }
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  auto value = [&](const char* sql, int column = 0) {
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
    sqlite3_step(s);
    const std::string text = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
    sqlite3_finalize(s);
    return text;
  };
  EXPECT_EQ(value("PRAGMA application_id"), std::to_string(kHistoryApplicationId));
  EXPECT_EQ(value("PRAGMA user_version"), std::to_string(kHistorySchemaVersion));
  // A rollback journal: a reader that may not write the directory can read it.
  EXPECT_EQ(value("PRAGMA journal_mode"), "delete");
  // The course of one empire: the game's months through their index, each with one look-up
  // by the primary key, never a scan of every empire's rows.
  std::string plan;
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(db,
                     "EXPLAIN QUERY PLAN SELECT e.score FROM months m JOIN empire_months e ON "
                     "e.month = m.id AND e.number = 3 WHERE m.game = 1 ORDER BY m.month_key",
                     -1, &s, nullptr);
  while (sqlite3_step(s) == SQLITE_ROW) {
    plan += reinterpret_cast<const char*>(sqlite3_column_text(s, 3));
    plan += "\n";
  }
  sqlite3_finalize(s);
  EXPECT_NE(plan.find("SEARCH e USING PRIMARY KEY (month=? AND number=?)"), std::string::npos)
      << plan;
  EXPECT_NE(plan.find("(game=?)"), std::string::npos) << plan;
  EXPECT_EQ(plan.find("SCAN"), std::string::npos) << plan;
  sqlite3_close(db);
}

}  // namespace
}  // namespace vd
