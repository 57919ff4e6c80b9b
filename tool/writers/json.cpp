// SPDX-License-Identifier: MIT
// The hand-written JSON writer: objects, escaped texts, reals in their shortest form.
#include "tool/writers/json.h"

#include <cmath>
#include <cstdio>

#include "tool/writers/display_text.h"
#include "tool/writers/format.h"

namespace vd {

void JsonObject::Key(std::string_view key) {
  if (!body_.empty()) body_ += ", ";
  body_ += "\"";
  body_ += key;
  body_ += "\": ";
}

JsonObject& JsonObject::Int(std::string_view key, int64_t value) {
  Key(key);
  body_ += std::to_string(value);
  return *this;
}

JsonObject& JsonObject::Real(std::string_view key, float value) {
  Key(key);
  body_ += std::isfinite(value) ? RealText(value) : "null";
  return *this;
}

JsonObject& JsonObject::Text(std::string_view key, std::string_view bytes) {
  Key(key);
  body_ += JsonText(bytes);
  return *this;
}

JsonObject& JsonObject::Plain(std::string_view key, std::string_view ascii) {
  Key(key);
  body_ += JsonText(ascii);
  return *this;
}

JsonObject& JsonObject::Ships(std::string_view key, const std::array<int16_t, 7>& ships) {
  std::string list = "[";
  for (size_t c = 1; c <= 6; ++c) list += (c > 1 ? ", " : "") + std::to_string(ships[c]);
  return Raw(key, list + "]");
}

JsonObject& JsonObject::Raw(std::string_view key, std::string_view json) {
  Key(key);
  body_ += json;
  return *this;
}

namespace {

// The length of the well-formed UTF-8 sequence of more than one byte at the start of `text`
// (no overlong form, no surrogate, nothing past U+10FFFF); 0 when there is none.
size_t Utf8SequenceAt(std::string_view text) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  size_t length = 0;
  unsigned char low = 0x80;  // the bounds of the second byte, which rule out the bad forms
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (text.size() < length || byte(1) < low || byte(1) > high) return 0;
  for (size_t i = 2; i < length; ++i) {
    if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
  }
  return length;
}

}  // namespace

std::string JsonString(std::string_view utf8) {
  std::string out = "\"";
  const auto escaped = [&out](unsigned char b) {
    char escape[8];
    std::snprintf(escape, sizeof escape, "\\u%04x", b);
    out += escape;
  };
  for (size_t at = 0; at < utf8.size();) {
    const char c = utf8[at];
    const auto b = static_cast<unsigned char>(c);
    size_t length = 1;
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (b < 32 || b == 127) {
      escaped(b);
    } else if (b < 0x80) {
      out += c;
    } else if ((length = Utf8SequenceAt(utf8.substr(at))) > 0) {
      out.append(utf8.substr(at, length));
    } else {
      length = 1;
      escaped(b);
    }
    at += length;
  }
  return out + "\"";
}

std::string JsonLines(const std::vector<std::string>& items, int indent) {
  if (items.empty()) return "[]";
  const std::string pad(static_cast<size_t>(indent) + 2, ' ');
  std::string out = "[\n";
  for (size_t i = 0; i < items.size(); ++i) {
    out += pad + items[i] + (i + 1 < items.size() ? ",\n" : "\n");
  }
  return out + std::string(static_cast<size_t>(indent), ' ') + "]";
}

}  // namespace vd
