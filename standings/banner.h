// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace vd {

// The lines both kinds of bulletin share. The ANSI ones carry their colour sequences and code
// page 437 line graphics as raw bytes.

// ESC "[" followed by the rest of a select-graphic-rendition sequence, e.g. Sgr("1;34m").
std::string Sgr(std::string_view rest);

// Three lines of line-drawing letters, 75 columns, with the divider in column 40.
std::array<std::string, 3> AnsiBanner();
// The 76-column horizontal rule with the yellow "*" in column 40.
std::string RuleLine();
// 39 blanks and a bright double bar in column 40.
std::string BrightBarLine();
// 39 blanks and a normal single bar in column 40.
std::string PlainBarLine();

// Five lines of "/", "\", "|" and "-" letters for the plain-text bulletin.
std::array<std::string, 5> PlainBanner();

}  // namespace vd
