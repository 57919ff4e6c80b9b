// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

namespace vd {

// A stored empire or player name as vdtool shows it: the same safe name the game puts into its
// news, messages and bulletins (SafeName), trailing blanks and NUL bytes trimmed, code page 437
// shown as UTF-8, and a NUL byte within it (in a name never written in full) as a blank, as on
// the board's screen, so it cannot shift a table's row. No other byte is changed, so the sysop
// sees what the callers see.
std::string DisplayName(std::string_view stored);

// The same name as a JSON string, quotes included.
std::string JsonName(std::string_view stored);

// The same name as HTML text: markup characters as references.
std::string HtmlName(std::string_view stored);

}  // namespace vd
