// SPDX-License-Identifier: MIT
// The history database: opening it, its schema, its transactions and its one failure line.
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "history/history.h"
#include "history/schema.h"
#include "history/statement.h"
#include "history/transaction.h"
#include "platform/failure.h"
#include "platform/link_guard.h"

namespace vd {

namespace {

// The first release with sqlite3_changes64 (the build asks for it too).
constexpr int kSqliteMinimum = 3037000;

// The files SQLite keeps beside a database while it writes it.
constexpr const char* kCompanions[] = {"-journal", "-wal", "-shm"};

std::string SystemError(sqlite3* db) {
  const int error = db ? sqlite3_system_errno(db) : 0;
  return error ? std::strerror(error) : "";
}

std::string Text(FailureText text) { return FailureTextOf(text); }

// The directory that holds `path`.
std::string DirectoryOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
}

// SQLite's header says "write-ahead log" in its read and write versions (bytes 18 and 19).
bool InWalMode(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  unsigned char versions[2] = {0, 0};
  const bool read = pread(fd, versions, 2, 18) == 2;
  close(fd);
  return read && versions[0] == 2 && versions[1] == 2;
}

constexpr const char* kCompanionHint = " (a link or no plain file; remove it)";

// A file SQLite will open by name, under the checks of the programs' own writes.
void Guard(const std::string& file, LastLink last, const char* hint) {
  try {
    CheckWritePath(file, last);
  } catch (const Failure& failure) {
    throw HistoryError("history database " + file + ": " + failure.Text() + hint);
  }
}

}  // namespace

HistoryDb::HistoryDb(const std::string& path, Mode mode, int busyMillis)
    : path_(path), busyMillis_(busyMillis) {
  if (sqlite3_libversion_number() < kSqliteMinimum) {
    Refuse(std::string("needs SQLite 3.37 or newer; this host has ") + sqlite3_libversion());
  }
  // Only a plain file of one name is a database: a FIFO or device would hang or harm the open,
  // and a link planted where the database or one of its companions belongs would send the
  // writes elsewhere.
  struct stat st {};
  if (lstat(path.c_str(), &st) == 0) {
    if (S_ISLNK(st.st_mode)) Refuse("is a symbolic link; give the file itself with --db");
    if (!S_ISREG(st.st_mode)) Refuse("is not a file");
    if (st.st_nlink > 1) Refuse(Text(FailureText::kPermissionDenied) + " (it has another name)");
  } else if (mode == Mode::kRead) {
    Refuse("not found; vdtool history record makes it");
  } else {
    created_ = true;
  }
  // SQLite opens these by name. A companion is never a link or a file of two names; a writer
  // meets the same checks as every write of the programs (no other user's link on the way).
  // A reader writes nothing, so a link on its way, the sysop's own, may stay.
  const bool writes = mode != Mode::kRead;
  if (writes) Guard(path, LastLink::kFollowTrusted, " (a link on the way to it)");
  for (const char* suffix : kCompanions) {
    const std::string companion = path + suffix;
    if (lstat(companion.c_str(), &st) == 0 &&
        (S_ISLNK(st.st_mode) || !S_ISREG(st.st_mode) || st.st_nlink > 1)) {
      throw HistoryError("history database " + companion + ": " +
                         Text(FailureText::kPermissionDenied) + kCompanionHint);
    }
    if (writes) Guard(companion, LastLink::kRefuse, kCompanionHint);
  }
  if (mode == Mode::kRead && InWalMode(path) && access(DirectoryOf(path).c_str(), W_OK) != 0) {
    Refuse(Text(FailureText::kPermissionDenied) +
           " (an earlier vdtool left it in WAL mode, which only a user who may write its "
           "directory can read; the next vdtool history record converts it)");
  }
  // SQLite hands out a handle even when the open fails; a refusal below must close it too (and
  // remove a file it made), as no destructor runs for an object whose constructor throws.
  try {
    Open(mode);
  } catch (...) {
    Discard();
    throw;
  }
}

HistoryDb::~HistoryDb() { sqlite3_close_v2(db_); }

void HistoryDb::Open(Mode mode) {
  int flags = SQLITE_OPEN_NOFOLLOW;
  if (mode == Mode::kRecord) flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
  if (mode == Mode::kRead) flags |= SQLITE_OPEN_READONLY;
  if (mode == Mode::kCheck) flags |= SQLITE_OPEN_READWRITE;
  const int rc = sqlite3_open_v2(path_.c_str(), &db_, flags, nullptr);
  if (created_) {
    struct stat st {};
    if (lstat(path_.c_str(), &st) == 0) {
      device_ = static_cast<uint64_t>(st.st_dev);
      inode_ = static_cast<uint64_t>(st.st_ino);
    }
  }
  if (rc != SQLITE_OK) Fail(rc);
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, busyMillis_);
  Execute("PRAGMA foreign_keys = ON");
  if (mode == Mode::kRead) {
    // One snapshot for everything the reader asks: the read transaction's shared lock is taken
    // by the first read below and held until the database is closed.
    Execute("BEGIN");
    CheckOwnership(false);
    return;
  }
  CheckOwnership(true);
  if (mode == Mode::kCheck) {
    // A file this user may not write is opened for reading only, without a word; the write
    // lock is what a recording takes first.
    if (sqlite3_db_readonly(db_, "main") == 1) Refuse(Text(FailureText::kPermissionDenied));
    Execute("BEGIN IMMEDIATE");
    Execute("ROLLBACK");
    return;
  }
  // A rollback journal, not a write-ahead log: a reader of a WAL database must be able to write
  // its -shm file (or the directory, to make one), so a web server that may only read the file
  // could not read it. A database made in WAL mode by an earlier vdtool is converted here.
  Execute("PRAGMA journal_mode = DELETE");
  Execute("PRAGMA synchronous = FULL");
  // A month of the largest galaxy in memory until its commit: a cache that spilled would write
  // and sync the journal more than once.
  Execute("PRAGMA cache_size = -65536");
  BringUpToDate(PragmaValue("user_version"));
}

void HistoryDb::CheckRecordable(const std::string& path, int busyMillis) {
  // A recording keeps its journal beside the database, so the directory must take new files.
  const std::string dir = DirectoryOf(path);
  if (access(dir.c_str(), W_OK | X_OK) != 0) {
    throw HistoryError("history database " + path + ": " + Text(FailureText::kPermissionDenied) +
                       " (its directory " + dir + ": " + std::strerror(errno) + ")");
  }
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0) return;
  HistoryDb db(path, Mode::kCheck, busyMillis);
}

void HistoryDb::Discard() {
  sqlite3_close_v2(db_);
  db_ = nullptr;
  if (!created_) return;
  struct stat st {};
  if (lstat(path_.c_str(), &st) == 0 && static_cast<uint64_t>(st.st_dev) == device_ &&
      static_cast<uint64_t>(st.st_ino) == inode_) {
    unlink(path_.c_str());
    // A journal of the file just removed belongs to nothing now.
    const std::string journal = path_ + "-journal";
    if (lstat(journal.c_str(), &st) == 0 && S_ISREG(st.st_mode)) unlink(journal.c_str());
  }
  created_ = false;
}

void HistoryDb::Refuse(const std::string& why) const {
  throw HistoryError("history database " + path_ + ": " + why);
}

void HistoryDb::Fail(int code) const {
  const std::string system = SystemError(db_);
  const int error = db_ ? sqlite3_system_errno(db_) : 0;
  if (code == SQLITE_READONLY_ROLLBACK) {
    Refuse(
        "holds a recording that was cut short; only a user who may write the file and its "
        "directory can roll it back (vdtool history record does)");
  }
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
      Refuse(Text(FailureText::kDiskFull));
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
      Refuse(Text(FailureText::kPermissionDenied));
    case SQLITE_NOMEM:
      Refuse(Text(FailureText::kOutOfMemory));
    case SQLITE_CANTOPEN:
      if (error == EACCES || error == EPERM) Refuse(Text(FailureText::kPermissionDenied));
      Refuse("cannot be opened" + (system.empty() ? std::string() : ": " + system));
    case SQLITE_IOERR:
      if (error == ENOSPC || error == EFBIG || error == EDQUOT) {
        Refuse(Text(FailureText::kDiskFull));
      }
      if (error == EACCES || error == EPERM) Refuse(Text(FailureText::kPermissionDenied));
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

// Reads only: a database refused here is left byte for byte as it was.
void HistoryDb::CheckOwnership(bool mayCreate) {
  // One statement, so one snapshot: a schema another recorder makes meanwhile is seen whole or
  // not at all, never its tables without the marks that say whose they are.
  Statement marks(*this,
                  "SELECT (SELECT application_id FROM pragma_application_id), (SELECT "
                  "user_version FROM pragma_user_version), (SELECT count(*) FROM sqlite_master)");
  marks.Step();
  const int64_t application = marks.Int(0);
  const int64_t version = marks.Int(1);
  if (application == 0 && version == 0) {
    if (marks.Int(2) != 0) {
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
  if (version < 0) {
    Refuse("damaged (schema version " + std::to_string(version) +
           "); restore it from a backup, or record into a new file with --db");
  }
  if (version > kHistorySchemaVersion) {
    Refuse("has schema version " + std::to_string(version) + ", newer than the " +
           std::to_string(kHistorySchemaVersion) +
           " this vdtool knows: written by a newer vdtool, or damaged");
  }
  if (version < kHistorySchemaVersion && !mayCreate) {
    Refuse("has an older schema; vdtool history record brings it up to date");
  }
}

void HistoryDb::BringUpToDate(int64_t version) {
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
