// SPDX-License-Identifier: MIT
// Text tables for vdtool's output, fitted to 80 columns.
#include "tool/writers/table.h"

#include <algorithm>
#include <numeric>

#include "tool/writers/display_text.h"

namespace vd {

TextTable::TextTable(std::vector<Column> columns) : columns_(std::move(columns)) {}

void TextTable::AddRow(std::vector<std::string> cells) {
  cells.resize(columns_.size());
  rows_.push_back(std::move(cells));
}

std::string TrimToWidth(const std::string& utf8, size_t width) {
  if (DisplayWidth(utf8) <= width) return utf8;
  if (width == 0) return {};
  // Keep width - 1 characters: a character starts at every byte that is no continuation.
  size_t kept = 0;
  size_t end = 0;
  for (; end < utf8.size(); ++end) {
    const auto b = static_cast<unsigned char>(utf8[end]);
    if ((b & 0xC0) == 0x80) continue;
    if (kept == width - 1) break;
    if (b != 0 && b != 127) ++kept;
  }
  return utf8.substr(0, end) + TextTable::kTrimMarker;
}

void TextTable::Print(std::ostream& out, size_t width) const {
  std::vector<size_t> widths(columns_.size());
  for (size_t c = 0; c < columns_.size(); ++c) {
    widths[c] = DisplayWidth(columns_[c].heading);
    for (const auto& row : rows_) widths[c] = std::max(widths[c], DisplayWidth(row[c]));
  }
  if (width > 0) {
    const auto total = [&] {
      return std::accumulate(widths.begin(), widths.end(), size_t{0}) + 2 * (widths.size() - 1);
    };
    while (total() > width) {
      size_t widest = columns_.size();
      for (size_t c = 0; c < columns_.size(); ++c) {
        if (!columns_[c].trimmable || widths[c] <= kNarrowest) continue;
        if (widest == columns_.size() || widths[c] > widths[widest]) widest = c;
      }
      if (widest == columns_.size()) break;
      --widths[widest];
    }
  }
  auto line = [&](auto cellOf) {
    std::string text;
    for (size_t c = 0; c < columns_.size(); ++c) {
      const std::string cell = TrimToWidth(cellOf(c), widths[c]);
      const std::string pad(widths[c] - DisplayWidth(cell), ' ');
      if (c > 0) text += "  ";
      text += columns_[c].align == Align::kRight ? pad + cell : cell + pad;
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
    out << text << '\n';
  };
  line([&](size_t c) -> const std::string& { return columns_[c].heading; });
  for (const auto& row : rows_) {
    line([&](size_t c) -> const std::string& { return row[c]; });
  }
}

}  // namespace vd
