// SPDX-License-Identifier: MIT
// Tests of the JSON writer's strings: whatever bytes a name holds, the output is valid JSON.
#include "tool/writers/json.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace vd {
namespace {

// Host names are bytes: well-formed UTF-8 passes as it is, every byte outside it becomes the
// character of its value, and the result always parses.
TEST(JsonString, EscapesEveryByteThatIsNotWellFormedUtf8) {
  struct Case {
    std::string bytes;
    std::string json;
  };
  const std::vector<Case> cases = {
      {"Galaxy \xC3\xA9 \xE2\x82\xAC \xF0\x9F\x9A\x80",
       "\"Galaxy \xC3\xA9 \xE2\x82\xAC \xF0\x9F\x9A\x80\""},
      {"Gal\xE9", "\"Gal\\u00e9\""},                             // Latin-1
      {"\x80", "\"\\u0080\""},                                   // a lone continuation byte
      {"\xC0\x80", "\"\\u00c0\\u0080\""},                        // overlong NUL
      {"\xE0\x80\xAF", "\"\\u00e0\\u0080\\u00af\""},             // overlong '/'
      {"\xED\xA0\x80", "\"\\u00ed\\u00a0\\u0080\""},             // a surrogate
      {"\xF4\x90\x80\x80", "\"\\u00f4\\u0090\\u0080\\u0080\""},  // past U+10FFFF
      {"\xE2\x82", "\"\\u00e2\\u0082\""},                        // cut short at the end
      {"\xE2\x82x", "\"\\u00e2\\u0082x\""},                      // cut short before more
      {"a\nb\"\\\x1B\x7F", "\"a\\u000ab\\\"\\\\\\u001b\\u007f\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    const std::string json = JsonString(c.bytes);
    EXPECT_EQ(json, c.json);
    EXPECT_TRUE(nlohmann::json::accept(json));
  }
}

}  // namespace
}  // namespace vd
