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

void Sink::TabTo(int column) {
  if (column_ > column) {
    PutLineEnd();
    column_ = 1;
  }
  if (column_ < column) Write(std::string(static_cast<size_t>(column - column_), ' '));
}

}  // namespace vd
