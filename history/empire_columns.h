// SPDX-License-Identifier: MIT
// The columns of an empire's month (the table empire_months after its month): one list that the
// recording, the queries and the schema's test all walk.
#pragma once

#include <string>
#include <type_traits>

#include "history/history.h"
#include "history/statement.h"

namespace vd {

// How a column holds its field: a whole number, the name's code page 437 bytes, or UTF-8 text.
enum class ColumnKind { kInteger, kBytes, kText };

// Calls visit(name, kind, field) for every column, in the table's order; `row` is an EmpireMonth,
// const for binding, writable for reading a row back.
template <class Row, class Visit>
void ForEachEmpireColumn(Row& row, Visit&& visit) {
  static constexpr const char* kShips[7] = {"",       "ships1", "ships2", "ships3",
                                            "ships4", "ships5", "ships6"};
  visit("number", ColumnKind::kInteger, row.number);
  visit("empire_cp437", ColumnKind::kBytes, row.empireCp437);
  visit("empire", ColumnKind::kText, row.empire);
  visit("player_cp437", ColumnKind::kBytes, row.playerCp437);
  visit("player", ColumnKind::kText, row.player);
  visit("systems", ColumnKind::kInteger, row.systems);
  visit("score", ColumnKind::kInteger, row.score);
  visit("population", ColumnKind::kInteger, row.population);
  for (size_t c = 1; c <= 6; ++c) visit(kShips[c], ColumnKind::kInteger, row.ships[c]);
  visit("short_range", ColumnKind::kInteger, row.shortRange);
  visit("mid_range", ColumnKind::kInteger, row.midRange);
  visit("long_range", ColumnKind::kInteger, row.longRange);
  visit("assets", ColumnKind::kInteger, row.assets);
}

// The column names joined with ", ", each after `prefix` ("e." in a join).
inline std::string EmpireColumnList(const std::string& prefix = "") {
  std::string list;
  const EmpireMonth none;
  ForEachEmpireColumn(none, [&](const char* name, ColumnKind, const auto&) {
    if (!list.empty()) list += ", ";
    list += prefix + name;
  });
  return list;
}

// Every column's value in one string, for telling whether two rows hold the same.
inline std::string EmpireBytes(const EmpireMonth& row) {
  std::string bytes;
  ForEachEmpireColumn(row, [&](const char*, ColumnKind, const auto& field) {
    if constexpr (std::is_same_v<std::decay_t<decltype(field)>, std::string>) {
      bytes += std::to_string(field.size()) + ":" + field;
    } else {
      bytes += std::to_string(field) + ",";
    }
  });
  return bytes;
}

// Binds the columns to parameters first, first + 1, ...
inline void BindEmpire(Statement& statement, int first, const EmpireMonth& row) {
  int index = first;
  ForEachEmpireColumn(row, [&](const char*, ColumnKind kind, const auto& field) {
    if constexpr (std::is_same_v<std::decay_t<decltype(field)>, std::string>) {
      if (kind == ColumnKind::kBytes) {
        statement.BindBlob(index++, field);
      } else {
        statement.BindText(index++, field);
      }
    } else {
      statement.Bind(index++, static_cast<int64_t>(field));
    }
  });
}

// Reads the columns from result column `first` on.
inline EmpireMonth EmpireAt(const Statement& row, int first) {
  EmpireMonth e;
  int column = first;
  ForEachEmpireColumn(e, [&](const char*, ColumnKind kind, auto& field) {
    using Field = std::decay_t<decltype(field)>;
    if constexpr (std::is_same_v<Field, std::string>) {
      field = kind == ColumnKind::kBytes ? row.Blob(column++) : row.Text(column++);
    } else {
      field = static_cast<Field>(row.Int(column++));
    }
  });
  return e;
}

}  // namespace vd
