// SPDX-License-Identifier: MIT
// The month history of a game in SQLite: what a month records and how it is keyed.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/config.h"
#include "game/records.h"

struct sqlite3;

namespace vd {

// A history database that cannot be used as asked: one line saying which file and why.
class HistoryError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The default database, in the game directory.
inline constexpr const char* kHistoryFile = "vorandia-history.sqlite";

// One live empire in one month, as the bulletins show it: names made safe (SafeName), trailing
// blanks trimmed, as code page 437 bytes and as UTF-8.
struct EmpireMonth {
  long number = 0;
  std::string empireCp437, empire;
  std::string playerCp437, player;
  long systems = 0;
  int64_t score = 0;
  int64_t population = 0;
  std::array<int64_t, 7> ships{};  // classes 1..6
  int64_t shortRange = 0, midRange = 0, longRange = 0, assets = 0;
};

// One month of a game as its records hold it after a night.
struct MonthRecord {
  GameDate date;
  long systems = 0;                  // NumSystems
  long empireSlots = 0;              // NumEmpires
  std::vector<uint32_t> galaxy;      // SystemPrint of systems 1..NumSystems
  std::vector<EmpireMonth> empires;  // the live empires, in empire order
  std::vector<long> eliminated;      // empires marked "Eliminated" in this month's records
  long conqueror = 0;                // the empire owning every system, as the night finds it
  EmpireMonth winner;                // the conqueror's record, when there is one
  long leader = 0;                   // first place of the bulletin's ranking, 0 with none live
};

// The month as the records of a game show it (`planets`: systems 1..NumSystems, or fewer when
// the file is short; the missing ones read as zeros).
MonthRecord MonthOfGame(const Config& config, const GameDate& date,
                        const std::vector<Empire>& empires, const std::vector<Planet>& planets);

// What a system's record holds that no night ever changes (Preserved and GrowthRate), as one
// number: the galaxy's fingerprint, system by system.
uint32_t SystemPrint(const Planet& planet);

// A recorded game as its last recorded month left it: what a month is compared with.
struct RecordedGame {
  long id = 0;
  long systems = 0, empireSlots = 0;
  int64_t lastKey = 0;  // MonthKey of its last month
  long lastMonthsRun = 0;
  long lastConqueror = 0;
  std::vector<uint32_t> galaxy;  // empty: recorded before fingerprints were kept
  // The live empires of its last month: number and name as code page 437 bytes, in order.
  std::vector<std::pair<long, std::string>> empires;
};

// Whether a month is a month of a recorded game, and if not, the first reason it is not.
enum class GameFit {
  kFits,
  kOtherSize,      // another number of systems or empire slots
  kOtherCalendar,  // older than its last month, fewer months run, or its last month again with
                   // another months-run count or another conqueror
  kOtherGalaxy,    // more than half of the systems' fingerprints differ
  kOtherEmpires,   // fewer than half of the empires live in both months kept their names
};
// The one rule for which game a month belongs to: the recorder files a month under the latest
// game it fits (a new game when none), and the standings page shows that game's history.
GameFit FitOfMonth(const RecordedGame& game, const MonthRecord& month);

// The ordering of game months: year * 12 + month - 1.
int64_t MonthKey(const GameDate& date);

// What a record did.
struct RecordOutcome {
  long game = 0;
  bool newGame = false;
  bool replaced = false;  // the month was there and is now recorded again
  long eliminations = 0;
  bool victory = false;
};

struct GameSummary {
  long id = 0;
  long systems = 0, empireSlots = 0;
  long months = 0;
  GameDate first, last;
};

struct MonthSummary {
  GameDate date;
  long liveEmpires = 0;
  long leader = 0;
  std::string leaderEmpireCp437;
  int64_t leaderScore = 0;
  long eliminations = 0;
  long conqueror = 0;
};

struct CourseMonth {
  GameDate date;
  EmpireMonth empire;
};

struct Elimination {
  GameDate date;
  long number = 0;
  std::string empireCp437, empire, playerCp437, player;  // as last recorded live
};

struct HallEntry {
  long game = 0;
  GameDate first, last;
  long winner = 0;
  std::string empireCp437, empire, playerCp437, player;
  int64_t score = 0;
  long empiresPlayed = 0;
};

// One empire's scores over the recorded months of a game.
struct ScoreSeries {
  long number = 0;
  std::vector<std::pair<int64_t, int64_t>> points;  // (month key, score)
};

// The history of the games of one game directory: every recorded month, its live empires, its
// eliminations, and the hall of fame of won games.
class HistoryDb {
 public:
  // kCheck: only whether a month could be recorded at `path` (see CheckRecordable).
  enum class Mode { kRecord, kRead, kCheck };
  // Opens (for recording: creates or brings up to date) the database at `path`. Waits up to
  // `busyMillis` for another program's lock. A reader reads one snapshot from the open to its
  // end: a recording that commits meanwhile is not seen, in part or whole.
  HistoryDb(const std::string& path, Mode mode, int busyMillis = 10000);
  ~HistoryDb();
  HistoryDb(const HistoryDb&) = delete;
  HistoryDb& operator=(const HistoryDb&) = delete;

  // Records the month in one transaction: all of it or, on any failure, nothing (and a
  // database this recording created is removed again).
  RecordOutcome Record(const MonthRecord& month);

  // The recorded game the month belongs to (FitOfMonth; the latest when several fit), the one
  // Record files it under; none when it would start a new game.
  std::optional<long> GameOf(const MonthRecord& month);

  std::vector<GameSummary> Games();
  // The latest game, 0 when nothing is recorded.
  long LatestGame();
  std::vector<MonthSummary> Months(long game);
  std::vector<CourseMonth> Course(long game, long number);
  std::vector<Elimination> Eliminations(long game);
  std::vector<HallEntry> HallOfFame();
  // The scores of these empires over the game's months.
  std::vector<ScoreSeries> Scores(long game, const std::vector<long>& numbers);

  const std::string& Path() const { return path_; }

  // Whether this user could record a month at `path` now, changing nothing in it: its directory
  // takes new files and the file, when there, is a history database this vdtool records into
  // (any schema up to its own) that takes a write lock. Throws HistoryError saying why not.
  static void CheckRecordable(const std::string& path, int busyMillis = 10000);

 private:
  [[noreturn]] void Fail(int code) const;
  [[noreturn]] void Refuse(const std::string& why) const;
  // Runs SQL that returns no rows (several statements allowed).
  void Execute(const char* sql);
  void Open(Mode mode);
  void CheckOwnership(bool mayCreate);
  void BringUpToDate(int64_t version);
  int64_t PragmaValue(const char* pragma);
  // Closes the database and, when this object created it, removes it again.
  void Discard();
  std::optional<RecordedGame> LoadGame(long id, bool withEmpires);
  sqlite3* db_ = nullptr;
  std::string path_;
  int busyMillis_;
  bool created_ = false;             // the file was not there before this open
  bool recorded_ = false;            // a month was recorded through this object
  uint64_t device_ = 0, inode_ = 0;  // of the file this object created
  friend class Statement;
  friend class Transaction;
};

}  // namespace vd
