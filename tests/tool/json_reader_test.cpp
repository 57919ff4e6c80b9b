// SPDX-License-Identifier: MIT
#include "tool/json_reader.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace vd {
namespace {

using test::Json;
using test::ParseJson;

// The reader is strict, so output that only a lenient reader would take fails the tests.
TEST(JsonReader, RefusesWhatIsNotJson) {
  for (const char* text : {R"({"a": nan})", R"({"a": NaN})", R"({"a": inf})", R"({"a": 0x1F})",
                           R"({"a": +1})", R"({"a": 01})", R"({"a": 1,})", R"({"a": 1} x)",
                           R"({"a": 1, "a": 2})", "{\"a\": \"\x01\"}", "{\"a\": \"\xff\"}"}) {
    SCOPED_TRACE(text);
    EXPECT_THROW(ParseJson(text), std::runtime_error);
  }
  const Json json = ParseJson(R"({"a": [1, -2.5e3, null, true, "\u00e4"], "b": {"a": 0}})");
  EXPECT_EQ(json["a"][1].number, -2500);
  EXPECT_EQ(json["a"][2].kind, Json::Kind::kNull);
  EXPECT_TRUE(json["a"][3].boolean);
  EXPECT_EQ(json["a"][4].text, "\u00e4");
  EXPECT_EQ(json["b"]["a"].number, 0);
}

}  // namespace
}  // namespace vd
