// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

namespace vd {

// A stored text other than a name (a message, a configuration line) as a terminal may show it:
// trailing blanks and NUL bytes trimmed, CP437 shown as UTF-8, every control byte (ESC included)
// shown as '?'. Names go through DisplayName (tool/name_text.h).
std::string DisplayText(std::string_view bytes);

// The same trimmed text as a JSON string, quotes included; control bytes as \u00XX escapes.
std::string JsonText(std::string_view bytes);

// A line of output the game printed or stored (a console line, a news line), whole: code page
// 437 shown as UTF-8, every control byte as '?'.
std::string TerminalText(std::string_view bytes);
// The same, added to the end of `out`.
void AppendTerminalText(std::string_view bytes, std::string& out);

// Bytes as a terminal column count: one per UTF-8 character other than NUL and DEL.
size_t DisplayWidth(std::string_view utf8);

// A stored text with trailing blanks and NUL bytes removed.
std::string_view TrimStored(std::string_view bytes);

}  // namespace vd
