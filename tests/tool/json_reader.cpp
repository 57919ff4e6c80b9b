// SPDX-License-Identifier: MIT
// The tests' JSON reader on nlohmann/json.
#include "tool/json_reader.h"

#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

namespace vd::test {

namespace {

Json From(const nlohmann::json& value) {
  Json out;
  switch (value.type()) {
    case nlohmann::json::value_t::null:
      break;
    case nlohmann::json::value_t::boolean:
      out.kind = Json::Kind::kBool;
      out.boolean = value.get<bool>();
      break;
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
    case nlohmann::json::value_t::number_float:
      out.kind = Json::Kind::kNumber;
      out.number = value.get<double>();
      break;
    case nlohmann::json::value_t::string:
      out.kind = Json::Kind::kString;
      out.text = value.get<std::string>();
      break;
    case nlohmann::json::value_t::array:
      out.kind = Json::Kind::kArray;
      for (const auto& item : value) out.items.push_back(From(item));
      break;
    case nlohmann::json::value_t::object:
      out.kind = Json::Kind::kObject;
      for (const auto& [key, item] : value.items()) out.fields.emplace(key, From(item));
      break;
    default:  // binary values and the parser's own discarded marker: never in parsed text
      throw std::runtime_error("JSON: a value of no JSON type");
  }
  return out;
}

}  // namespace

Json ParseJson(const std::string& text) {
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
    return From(nlohmann::json::parse(text, check));
  } catch (const nlohmann::json::exception& e) {
    throw std::runtime_error(std::string("JSON: ") + e.what());
  }
}

}  // namespace vd::test
