// SPDX-License-Identifier: MIT
// Replacing a file others read (the published page, the night's record) so that a reader
// finds the old bytes or the new ones, never half of either.
#pragma once

#include <string>

#include "platform/fs.h"

namespace vd {

// Writes `bytes` to a new file beside `path` (created exclusively, no link followed), syncs it,
// renames it over `path` and syncs the directory. On a failure the new file is taken away
// again and `path` is as it was. Throws the failure.
void ReplaceFile(Fs& fs, const std::string& path, const std::string& bytes);

// Whether ReplaceFile could replace `path`, found by making a file beside it and taking it
// away: empty when it could, else why not ("Permission denied", "Path not found", ...).
std::string WhyNotReplaceable(Fs& fs, const std::string& path);

}  // namespace vd
