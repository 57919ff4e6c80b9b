// SPDX-License-Identifier: MIT
#include "standings/banner.h"

#include <cstdint>
#include <vector>

#include "text/code_page_437.h"
#include "text/text_functions.h"

namespace vd {

namespace {

// The letters are drawn here with the Unicode line-drawing characters for readability and
// turned into their code page 437 bytes, the only ones the bulletins carry. Blanks and ASCII
// pass unchanged.
std::string Cp437(std::string_view art) {
  std::string out;
  for (size_t i = 0; i < art.size();) {
    const auto lead = static_cast<unsigned char>(art[i]);
    if (lead < 0x80) {
      out.push_back(art[i++]);
      continue;
    }
    // Every box character is a three-byte sequence.
    char32_t code = (lead & 0x0Fu) << 12;
    code |= (static_cast<unsigned char>(art[i + 1]) & 0x3Fu) << 6;
    code |= static_cast<unsigned char>(art[i + 2]) & 0x3Fu;
    i += 3;
    const unsigned char byte = Cp437Byte(code);
    out.push_back(byte != 0 ? static_cast<char>(byte) : '?');
  }
  return out;
}

using Glyph = std::array<std::string_view, 3>;

// The V's foot runs one column to the left of the other letters.
constexpr Glyph kAnsiV = {" ╥   ┬", " ╙┐ ╓┘", "──╨─┘ "};
constexpr Glyph kAnsiO = {"╓──┐", "║  │", "╙──┘"};
constexpr Glyph kAnsiR = {"╓──┐", "╟─┬┘", "╨ ╙─"};
constexpr Glyph kAnsiA = {"╓──┐", "╟──┤", "╨  ┴"};
constexpr Glyph kAnsiN = {"╥┐  ┬", "║╙┐ │", "╨ ╙─┴"};
constexpr Glyph kAnsiD = {"╓─┐ ", "║ ╙┐", "╙──┘"};
constexpr Glyph kAnsiI = {"─╥─", " ║ ", "─╨─"};

std::string Word(const std::vector<const Glyph*>& letters, size_t row) {
  std::string word;
  for (const Glyph* letter : letters) {
    if (!word.empty()) word += ' ';
    word += (*letter)[row];
  }
  return Cp437(word);
}

std::string Blanks(size_t n) { return std::string(n, ' '); }

}  // namespace

std::string Sgr(std::string_view rest) {
  std::string sequence = "\x1b[";
  sequence += rest;
  return sequence;
}

std::array<std::string, 3> AnsiBanner() {
  // "VORA" from column 4 to the divider in column 40, "NDIA" from there to column 75.
  constexpr size_t kLeftColumns = 39 - 3;
  constexpr size_t kRightColumns = 75 - 41;
  const std::array<std::string, 3> divider = {
      Sgr("0;1;30m") + "\xB3 " + Sgr("0;1m"),
      Sgr("0m") + "\xB3 " + Sgr("0;1m"),
      "\xBA ",
  };
  std::array<std::string, 3> lines;
  for (size_t row = 0; row < 3; ++row) {
    const std::string left = Word({&kAnsiV, &kAnsiO, &kAnsiR, &kAnsiA}, row);
    const std::string right = Word({&kAnsiN, &kAnsiD, &kAnsiI, &kAnsiA}, row);
    lines[row] = Sgr("0;1m") + Blanks(3) + left + Blanks(kLeftColumns - left.size()) +
                 divider[row] + Blanks(kRightColumns - right.size()) + right;
  }
  return lines;
}

std::string RuleLine() {
  const std::string single = "\xC4";
  const std::string dbl = "\xCD";
  return Blanks(3) + Sgr("0;1;30m") + Repeat(12, single) + Sgr("0m") + Repeat(7, single) +
         Repeat(4, dbl) + Sgr("0;1m") + Repeat(12, dbl) + " " + Sgr("0;1;33m") + "* " +
         Sgr("0;1m") + Repeat(11, dbl) + Sgr("0m") + Repeat(5, dbl) + Repeat(6, single) +
         Sgr("0;1;30m") + Repeat(13, single) + Sgr("0m");
}

std::string BrightBarLine() { return Blanks(39) + Sgr("0;1m") + "\xBA"; }

std::string PlainBarLine() { return Blanks(39) + Sgr("0m") + "\xB3"; }

std::array<std::string, 5> PlainBanner() {
  // "VORANDIA" and a star over a rule; the V narrows one row early, the rule starts one column
  // left of the letters.
  return {
      R"(    |     |  /---\  |-----\   /-\     |\   | |----\  ---   /-\      \  |  /)",
      R"(    |     | |     | |     |  /   \    | \  | |     \  |   /   \       \|/)",
      R"(    \     / |     | |-----/ |-----|   |  \ | |     /  |  |-----|    ---|---)",
      R"(      \ /    \---/  |     \ |     |   |   \| |----/  --- |     |    /  |  \)",
      "   " + std::string(72, '-'),
  };
}

}  // namespace vd
