// SPDX-License-Identifier: MIT
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "history/history.h"

namespace vd {

// One prepared statement of a history database; any failure becomes the database's one
// failure line (HistoryDb::Fail).
class Statement {
 public:
  Statement(HistoryDb& db, std::string_view sql);
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  Statement& Bind(int index, int64_t value);
  Statement& BindText(int index, std::string_view utf8);
  Statement& BindBlob(int index, std::string_view bytes);
  // True while there is a row; false when done.
  bool Step();
  // Steps a statement that returns no row; the rows it changed.
  int64_t Run();
  void Reset();

  int64_t Int(int column) const;
  std::string Text(int column) const;
  std::string Blob(int column) const;

 private:
  HistoryDb& db_;
  sqlite3_stmt* statement_ = nullptr;
};

}  // namespace vd
