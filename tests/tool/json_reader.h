// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace vd::test {

// vdtool's JSON output taken apart for the tests: parsed by nlohmann/json, strictly (no NaN,
// infinities, hexadecimal, a leading + or 0, or text after the document), as a browser or a
// script would read it; a key given twice in an object is refused.
struct Json {
  enum class Kind { kNull, kBool, kNumber, kString, kArray, kObject };
  Kind kind = Kind::kNull;
  bool boolean = false;
  double number = 0;
  std::string text;
  std::vector<Json> items;
  std::map<std::string, Json> fields;

  const Json& operator[](const std::string& key) const {
    const auto it = fields.find(key);
    if (it == fields.end()) throw std::runtime_error("no field " + key);
    return it->second;
  }
  const Json& operator[](size_t i) const { return items.at(i); }
  bool Has(const std::string& key) const { return fields.count(key) != 0; }
};

Json ParseJson(const std::string& text);

}  // namespace vd::test
