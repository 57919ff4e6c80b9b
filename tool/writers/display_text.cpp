// SPDX-License-Identifier: MIT
// Stored texts shown on a terminal and in JSON: trimmed, code page 437 as UTF-8, controls made
// safe.
#include "tool/writers/display_text.h"

#include "text/code_page_437.h"
#include "tool/writers/json.h"

namespace vd {

namespace {

bool IsControl(unsigned char b) { return b < 32 || b == 127; }

}  // namespace

std::string_view TrimStored(std::string_view bytes) {
  size_t n = bytes.size();
  while (n > 0 && (bytes[n - 1] == ' ' || bytes[n - 1] == '\0')) --n;
  return bytes.substr(0, n);
}

std::string DisplayText(std::string_view bytes) { return TerminalText(TrimStored(bytes)); }

std::string JsonText(std::string_view bytes) { return JsonString(Cp437ToUtf8(TrimStored(bytes))); }

std::string TerminalText(std::string_view bytes) {
  std::string out;
  AppendTerminalText(bytes, out);
  return out;
}

void AppendTerminalText(std::string_view bytes, std::string& out) {
  for (size_t i = 0; i < bytes.size();) {
    // Printable ASCII, most of every line, passes in one piece.
    size_t end = i;
    while (end < bytes.size() && !IsControl(static_cast<unsigned char>(bytes[end])) &&
           static_cast<unsigned char>(bytes[end]) < 128) {
      ++end;
    }
    out.append(bytes.substr(i, end - i));
    if (end == bytes.size()) break;
    const auto b = static_cast<unsigned char>(bytes[end]);
    if (IsControl(b)) {
      out += '?';
    } else {
      out += Utf8(Cp437Character(b));
    }
    i = end + 1;
  }
}

size_t DisplayWidth(std::string_view utf8) {
  size_t width = 0;
  for (const char c : utf8) {
    const auto b = static_cast<unsigned char>(c);
    // NUL and DEL, which a name may hold, take no column on a terminal.
    if ((b & 0xC0) != 0x80 && b != 0 && b != 127) ++width;
  }
  return width;
}

}  // namespace vd
