// SPDX-License-Identifier: MIT
#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace vd::test {

// vdtool's JSON output read by nlohmann/json, strictly (no NaN, infinities, hexadecimal, a
// leading + or 0, or text after the document), as a browser or a script would read it; a key
// given twice in an object is refused too, which nlohmann/json alone would take. Throws
// std::runtime_error, naming the fault. Read the result with at(), which throws on a missing key
// or item, never with [].
nlohmann::json ParseJson(const std::string& text);

}  // namespace vd::test
