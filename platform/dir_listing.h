// SPDX-License-Identifier: MIT
#pragma once

#include <dirent.h>

#include <string>
#include <vector>

namespace vd {

// Every entry name of an open directory stream ("." and ".." left out), then closes it. A
// read error is a failure with its run-time text and the directory `dir`, never a short list.
std::vector<std::string> ReadDirectory(DIR* handle, const std::string& dir);

}  // namespace vd
