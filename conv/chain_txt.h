// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <string>

namespace vd {

// The first 32 lines of a WWIV CHAIN.TXT; line n is lines[n - 1].
struct ChainLines {
  std::array<std::string, 32> lines;
  const std::string& Line(int n) const { return lines[static_cast<size_t>(n - 1)]; }
};

// The lines every board writes. Lines 31 (the port speed) and 32 (the node) are WWIV's own:
// Synchronet ends the file after line 30.
constexpr int kChainLinesEveryBoardWrites = 30;

// Reads the first 32 lines of the file's bytes; the rest is never looked at. CR LF, a lone CR
// and a lone LF each end a line, as every door kit reads the file (WWIV 5 on Linux ends its
// lines with LF and one of them with CR LF), so no line holds a CR or LF that could add a line
// to DOOR.SYS. A file that ends after line 30 or 31 leaves the lines after it empty; fewer than
// 30 lines: "Input past end of file", naming the first missing line.
ChainLines ReadChainLines(const std::string& bytes);

}  // namespace vd
