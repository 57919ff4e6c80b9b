// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace vd {

// What vdnight, vdconv and vdtool share on their command lines: the --help and --version
// options, the version line, whole-number option values. Each program keeps its own grammar
// around them (vdnight's and vdconv's DOS command tails, vdtool's commands).

enum class StandardOption { kNone, kHelp, kVersion };

// Exactly --help or --version; any other word is neither.
StandardOption StandardOptionNamed(std::string_view word);

// "PROGRAM VERSION", the line --version prints (no line end).
std::string VersionLine(std::string_view program);

// Prints `help`, or the version line and a line end, on `out` and flushes it. The exit status:
// success, or failure when `out` did not take it (a closed pipe, a full disk).
int AnswerStandardOption(StandardOption option, std::string_view program, std::string_view help,
                         std::ostream& out);

// A whole decimal number and nothing else (digits, a leading '-' allowed; no blanks, no '+'),
// when it fits 64 bits.
std::optional<int64_t> WholeNumberText(std::string_view text);

}  // namespace vd
