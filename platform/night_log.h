// SPDX-License-Identifier: MIT
// Where the night puts the month's console: a log file that each night replaces.
#pragma once

#include <cstdio>
#include <string>

namespace vd {

// The default log, in the game directory.
inline constexpr const char* kNightLogFile = "night.log";

// Opens a new, empty `path` for the month's console: what it held before (the previous night)
// is kept as `path`.1 and replaces that. Reached under the rules of platform/link_guard.h and
// created exclusively, so nothing another user planted under the name or on the way to it (a
// link, a file with other links) is ever written through. A directory, a device or a FIFO
// at `path` is refused, left where it is. Throws (std::runtime_error, or the Failure of a
// refused path) saying why it cannot be.
std::FILE* OpenNightLog(const std::string& path);

}  // namespace vd
