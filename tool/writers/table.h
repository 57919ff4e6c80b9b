// SPDX-License-Identifier: MIT
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace vd {

// A text table with a header line: columns as wide as their widest cell (counted in terminal
// characters, so UTF-8 names line up), two blanks apart, numbers right-aligned.
class TextTable {
 public:
  enum class Align { kLeft, kRight };
  struct Column {
    std::string heading;
    Align align = Align::kRight;
    // A name that may be cut (with kTrimMarker as its last character) to fit the width.
    bool trimmable = false;
  };

  // A terminal's width: what the tables fit unless asked for in full.
  static constexpr size_t kTerminalWidth = 80;
  // Trimmable columns keep at least this many characters, marker included.
  static constexpr size_t kNarrowest = 8;
  static constexpr const char* kTrimMarker = "\u2026";  // …

  explicit TextTable(std::vector<Column> columns);
  // Cells must already be safe to show (see DisplayText and DisplayName).
  void AddRow(std::vector<std::string> cells);
  // Every cell in full, or (`width` > 0) the trimmable columns narrowed, widest first, until
  // each line fits `width` or they are all kNarrowest wide.
  void Print(std::ostream& out, size_t width = 0) const;
  bool Empty() const { return rows_.empty(); }

 private:
  std::vector<Column> columns_;
  std::vector<std::vector<std::string>> rows_;
};

// The first `width` terminal characters of a UTF-8 text, the last of them kTrimMarker when any
// were cut.
std::string TrimToWidth(const std::string& utf8, size_t width);

}  // namespace vd
