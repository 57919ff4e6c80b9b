// SPDX-License-Identifier: MIT
// The history database: opening it, its schema, its transactions and its one failure line.
#include <sqlite3.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "history/history.h"
#include "history/schema.h"
#include "history/statement.h"
#include "history/transaction.h"

namespace vd {

namespace {

std::string SystemError(sqlite3* db) {
  const int error = db ? sqlite3_system_errno(db) : 0;
  return error ? std::strerror(error) : "";
}

}  // namespace

HistoryDb::HistoryDb(const std::string& path, Mode mode, int busyMillis)
    : path_(path), busyMillis_(busyMillis) {
  // Only a plain file is a database: a FIFO or device would hang or harm the open, and a link
  // planted where the database belongs would send the writes elsewhere.
  struct stat st {};
  if (lstat(path.c_str(), &st) == 0) {
    if (S_ISLNK(st.st_mode)) Refuse("is a symbolic link; give the file itself with --db");
    if (!S_ISREG(st.st_mode)) Refuse("is not a file");
  } else if (mode == Mode::kRead) {
    Refuse("not found; vdtool history record makes it");
  }
  const int flags =
      (mode == Mode::kRecord ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READONLY) |
      SQLITE_OPEN_NOFOLLOW;
  // SQLite hands out a handle even when the open fails; a refusal below must close it too,
  // as no destructor runs for an object whose constructor throws.
  try {
    const int rc = sqlite3_open_v2(path.c_str(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) Fail(rc);
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, busyMillis);
    CheckOwnership(mode == Mode::kRecord);
    if (mode == Mode::kRecord) Execute("PRAGMA synchronous = FULL");
  } catch (...) {
    sqlite3_close_v2(db_);
    db_ = nullptr;
    throw;
  }
}

HistoryDb::~HistoryDb() { sqlite3_close_v2(db_); }

void HistoryDb::Refuse(const std::string& why) const {
  throw HistoryError("history database " + path_ + ": " + why);
}

void HistoryDb::Fail(int code) const {
  const std::string system = SystemError(db_);
  const int error = db_ ? sqlite3_system_errno(db_) : 0;
  switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      Refuse("locked by another program for more than " + std::to_string(busyMillis_ / 1000) +
             " s; try again when it is done");
    case SQLITE_CORRUPT:
      Refuse("damaged (" + std::string(db_ ? sqlite3_errmsg(db_) : "malformed") +
             "); restore it from a backup, or record into a new file with --db");
    case SQLITE_NOTADB:
      Refuse(
          "is not a Vorandia history database (not an SQLite file); give another file with "
          "--db");
    case SQLITE_FULL:
      Refuse("Disk full");
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
      Refuse("Permission denied");
    case SQLITE_NOMEM:
      Refuse("Out of memory");
    case SQLITE_CANTOPEN:
      Refuse("cannot be opened" + (system.empty() ? std::string() : ": " + system));
    case SQLITE_IOERR:
      if (error == ENOSPC || error == EFBIG || error == EDQUOT) Refuse("Disk full");
      Refuse("disk I/O error" + (system.empty() ? std::string() : ": " + system));
    default:
      Refuse(db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code));
  }
}

void HistoryDb::Execute(const char* sql) {
  const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) Fail(rc);
}

int64_t HistoryDb::PragmaValue(const char* pragma) {
  Statement statement(*this, std::string("PRAGMA ") + pragma);
  return statement.Step() ? statement.Int(0) : 0;
}

void HistoryDb::CheckOwnership(bool mayCreate) {
  int64_t application = PragmaValue("application_id");
  int64_t version = PragmaValue("user_version");
  if (application == 0 && version == 0) {
    Statement tables(*this, "SELECT count(*) FROM sqlite_master");
    tables.Step();
    if (tables.Int(0) != 0) {
      Refuse(
          "is not a Vorandia history database (another program's tables); give another "
          "file with --db");
    }
    if (!mayCreate) Refuse("holds no history yet; vdtool history record fills it");
  } else if (application != kHistoryApplicationId) {
    Refuse(
        "is not a Vorandia history database (another program's SQLite file); give another "
        "file with --db");
  }
  if (version > kHistorySchemaVersion) {
    Refuse("was written by a newer vdtool (schema version " + std::to_string(version) +
           ", this one knows " + std::to_string(kHistorySchemaVersion) + ")");
  }
  if (version == kHistorySchemaVersion) return;
  if (!mayCreate) Refuse("has an older schema; vdtool history record brings it up to date");
  // Each step in a transaction of its own, so a failure leaves the last complete version.
  while (version < kHistorySchemaVersion) {
    Transaction transaction(*this);
    // Another recorder may have done the step meanwhile.
    version = PragmaValue("user_version");
    if (version >= kHistorySchemaVersion) break;
    Execute(HistoryMigration(version));
    Execute(("PRAGMA application_id = " + std::to_string(kHistoryApplicationId)).c_str());
    Execute(("PRAGMA user_version = " + std::to_string(version + 1)).c_str());
    transaction.Commit();
    // A new database keeps its journal in a write-ahead log from now on (a lasting setting).
    if (version == 0) Execute("PRAGMA journal_mode = WAL");
    ++version;
  }
}

Transaction::Transaction(HistoryDb& db) : db_(db) {
  db_.Execute("BEGIN IMMEDIATE");
  open_ = true;
}

Transaction::~Transaction() {
  if (open_) sqlite3_exec(db_.db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

void Transaction::Commit() {
  db_.Execute("COMMIT");
  open_ = false;
}

}  // namespace vd
