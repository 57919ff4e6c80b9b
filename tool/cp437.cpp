#include "tool/cp437.h"

#include <array>
#include <cstdio>

namespace vd {

namespace {

// Code points of bytes 128..255.
constexpr std::array<char16_t, 128> kHigh = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4,
    0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};

std::string Encode(char16_t cp) {
  std::string out;
  if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return out;
}

const std::array<std::string, 128>& HighTable() {
  static const std::array<std::string, 128> table = [] {
    std::array<std::string, 128> t;
    for (size_t i = 0; i < 128; ++i) t[i] = Encode(kHigh[i]);
    return t;
  }();
  return table;
}

bool IsControl(unsigned char b) { return b < 32 || b == 127; }

}  // namespace

std::string_view Cp437ToUtf8(unsigned char byte) {
  if (byte < 128) return {};
  return HighTable()[byte - 128];
}

std::string_view TrimStored(std::string_view bytes) {
  size_t n = bytes.size();
  while (n > 0 && (bytes[n - 1] == ' ' || bytes[n - 1] == '\0')) --n;
  return bytes.substr(0, n);
}

std::string Cp437Text(std::string_view bytes, bool controlsAsQuestionMarks) {
  std::string out;
  for (const char c : TrimStored(bytes)) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 128) {
      out += Cp437ToUtf8(b);
    } else {
      out += controlsAsQuestionMarks && IsControl(b) ? '?' : c;
    }
  }
  return out;
}

std::string DisplayText(std::string_view bytes) { return Cp437Text(bytes, true); }

std::string JsonText(std::string_view bytes) {
  std::string out = "\"";
  for (const char c : TrimStored(bytes)) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 128) {
      out += Cp437ToUtf8(b);
    } else if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (IsControl(b)) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", b);
      out += escape;
    } else {
      out += c;
    }
  }
  return out + "\"";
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
