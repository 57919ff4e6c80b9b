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

std::string JsonString(std::string_view utf8) {
  std::string out = "\"";
  for (const char c : utf8) {
    const auto b = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (b < 32 || b == 127) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", b);
      out += escape;
    } else {
      out += c;
    }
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
