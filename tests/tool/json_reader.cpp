// SPDX-License-Identifier: MIT
// The tests' strict JSON parse on nlohmann/json.
#include "tool/json_reader.h"

#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace vd::test {

nlohmann::json ParseJson(const std::string& text) {
  // The keys of each object open around the parser, to refuse one given twice.
  std::vector<std::set<std::string>> keys;
  const auto check = [&keys](int, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
    if (event == nlohmann::json::parse_event_t::object_start) keys.emplace_back();
    if (event == nlohmann::json::parse_event_t::object_end) keys.pop_back();
    if (event == nlohmann::json::parse_event_t::key &&
        !keys.back().insert(parsed.get<std::string>()).second) {
      throw std::runtime_error("JSON: key " + parsed.dump() + " given twice");
    }
    return true;
  };
  try {
    return nlohmann::json::parse(text, check);
  } catch (const nlohmann::json::exception& e) {
    throw std::runtime_error(std::string("JSON: ") + e.what());
  }
}

}  // namespace vd::test
