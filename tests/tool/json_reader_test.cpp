// SPDX-License-Identifier: MIT
#include "tool/json_reader.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace vd {
namespace {

using test::ParseJson;

// The reader is strict, so output that only a lenient reader would take fails the tests.
TEST(JsonReader, RefusesWhatIsNotJson) {
  for (const char* text : {R"({"a": nan})", R"({"a": NaN})", R"({"a": inf})", R"({"a": 0x1F})",
                           R"({"a": +1})", R"({"a": 01})", R"({"a": 1,})", R"({"a": 1} x)",
                           R"({"a": 1, "a": 2})", "{\"a\": \"\x01\"}", "{\"a\": \"\xff\"}"}) {
    SCOPED_TRACE(text);
    EXPECT_THROW(ParseJson(text), std::runtime_error);
  }
  const nlohmann::json json =
      ParseJson(R"({"a": [1, -2.5e3, null, true, "\u00e4"], "b": {"a": 0}})");
  EXPECT_EQ(json.at("a").at(1).get<double>(), -2500);
  EXPECT_TRUE(json.at("a").at(2).is_null());
  EXPECT_TRUE(json.at("a").at(3).get<bool>());
  EXPECT_EQ(json.at("a").at(4).get<std::string>(), "\u00e4");
  EXPECT_EQ(json.at("b").at("a").get<double>(), 0);
}

}  // namespace
}  // namespace vd
