// SPDX-License-Identifier: MIT
// Prepared SQLite statements with their bindings and rows.
#include "history/statement.h"

namespace vd {

Statement::Statement(HistoryDb& db, std::string_view sql) : db_(db) {
  const int rc =
      sqlite3_prepare_v2(db.db_, sql.data(), static_cast<int>(sql.size()), &statement_, nullptr);
  if (rc != SQLITE_OK) db.Fail(rc);
}

Statement::~Statement() { sqlite3_finalize(statement_); }

Statement& Statement::Bind(int index, int64_t value) {
  const int rc = sqlite3_bind_int64(statement_, index, value);
  if (rc != SQLITE_OK) db_.Fail(rc);
  return *this;
}

Statement& Statement::BindText(int index, std::string_view utf8) {
  const int rc = sqlite3_bind_text(statement_, index, utf8.data(), static_cast<int>(utf8.size()),
                                   SQLITE_TRANSIENT);
  if (rc != SQLITE_OK) db_.Fail(rc);
  return *this;
}

Statement& Statement::BindBlob(int index, std::string_view bytes) {
  // An empty blob, not NULL: the column always holds the name's bytes.
  const int rc = sqlite3_bind_blob(statement_, index, bytes.empty() ? "" : bytes.data(),
                                   static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
  if (rc != SQLITE_OK) db_.Fail(rc);
  return *this;
}

bool Statement::Step() {
  const int rc = sqlite3_step(statement_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  db_.Fail(rc);
}

int64_t Statement::Run() {
  while (Step()) {
  }
  Reset();
  return sqlite3_changes64(sqlite3_db_handle(statement_));
}

void Statement::Reset() {
  sqlite3_reset(statement_);
  sqlite3_clear_bindings(statement_);
}

int64_t Statement::Int(int column) const { return sqlite3_column_int64(statement_, column); }

std::string Statement::Text(int column) const {
  const auto* text = sqlite3_column_text(statement_, column);
  const int size = sqlite3_column_bytes(statement_, column);
  return text ? std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(size)) : "";
}

std::string Statement::Blob(int column) const {
  const void* blob = sqlite3_column_blob(statement_, column);
  const int size = sqlite3_column_bytes(statement_, column);
  return blob ? std::string(static_cast<const char*>(blob), static_cast<size_t>(size)) : "";
}

}  // namespace vd
