// SPDX-License-Identifier: MIT
// Text written with its current column, tabs and line ends.
#include "platform/sink.h"

namespace vd {

void Sink::Write(std::string_view text) {
  PutText(text);
  column_ += static_cast<int>(text.size());
}

void Sink::WriteLine(std::string_view text) {
  Write(text);
  PutLineEnd();
  column_ = 1;
}

void Sink::WriteLine(std::initializer_list<std::string_view> parts) {
  PutLine(parts);
  column_ = 1;
}

void Sink::PutLine(std::initializer_list<std::string_view> parts) {
  for (const std::string_view part : parts) PutText(part);
  PutLineEnd();
}

void Sink::TabTo(int column) {
  if (column_ > column) {
    PutLineEnd();
    column_ = 1;
  }
  // In pieces of a fixed run of blanks, without a string for each.
  static constexpr std::string_view kBlanks = "                                ";
  while (column_ < column) {
    const auto gap = static_cast<size_t>(column - column_);
    Write(kBlanks.substr(0, gap < kBlanks.size() ? gap : kBlanks.size()));
  }
}

}  // namespace vd
