// SPDX-License-Identifier: MIT
// The door's "@X" colour codes, shown in colour on a terminal or removed.
#include "tool/writers/door_codes.h"

namespace vd {

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// ANSI's colour order (red, green, yellow, blue ...) for the PC's (blue, green, cyan, red ...).
constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

std::string Sequence(int background, int foreground) {
  return "\x1b[0;" + std::string((foreground & 8) != 0 ? "1;" : "") + "3" +
         std::to_string(kAnsi[foreground & 7]) + ";4" + std::to_string(kAnsi[background & 7]) + "m";
}

}  // namespace

std::string ShowDoorCodes(std::string_view line, bool colour) {
  std::string out;
  out.reserve(line.size());
  bool coloured = false;
  for (size_t at = 0; at < line.size(); ++at) {
    if (line[at] == '@' && at + 3 < line.size() && line[at + 1] == 'X') {
      const int background = HexDigit(line[at + 2]);
      const int foreground = HexDigit(line[at + 3]);
      if (background >= 0 && foreground >= 0) {
        if (colour) {
          out += Sequence(background, foreground);
          coloured = true;
        }
        at += 3;
        continue;
      }
    }
    out += line[at];
  }
  if (coloured) out += "\x1b[0m";
  return out;
}

}  // namespace vd
