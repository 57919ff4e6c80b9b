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
  };

  explicit TextTable(std::vector<Column> columns);
  // Cells must already be safe to show (see DisplayText and DisplayName).
  void AddRow(std::vector<std::string> cells);
  void Print(std::ostream& out) const;
  bool Empty() const { return rows_.empty(); }

 private:
  std::vector<Column> columns_;
  std::vector<std::vector<std::string>> rows_;
};

}  // namespace vd
