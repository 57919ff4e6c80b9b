// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vd {

// One JSON object on one line, fields in the order they are added.
class JsonObject {
 public:
  JsonObject& Int(std::string_view key, int64_t value);
  // Finite reals as their shortest exact text; NaN and infinities as null.
  JsonObject& Real(std::string_view key, float value);
  // A stored text: trailing blanks trimmed, CP437 as UTF-8, control bytes escaped.
  JsonObject& Text(std::string_view key, std::string_view bytes);
  JsonObject& Plain(std::string_view key, std::string_view ascii);
  // Ships(1..6) as an array of six numbers.
  JsonObject& Ships(std::string_view key, const std::array<int16_t, 7>& ships);
  // Any JSON value.
  JsonObject& Raw(std::string_view key, std::string_view json);
  std::string Str() const { return "{" + body_ + "}"; }

 private:
  void Key(std::string_view key);
  std::string body_;
};

// UTF-8 text as a JSON string, quotes included, nothing trimmed; '"', '\\' and control bytes
// escaped. A byte that is not part of well-formed UTF-8 (a host name in Latin-1, say) is the
// character of its value, escaped: 0xE9 is "\u00e9", so the string stays valid UTF-8 and a
// Latin-1 name reads right.
std::string JsonString(std::string_view utf8);

// A JSON array with one element a line, indented under its key.
std::string JsonLines(const std::vector<std::string>& items, int indent);

}  // namespace vd
