#pragma once

#include <string>
#include <string_view>

#include "platform/fs.h"

namespace vd {

// A DOS-style name resolved against the host file system.
struct ResolvedPath {
  std::string path;             // host path, '/' separators
  bool directoryExists = true;  // false when a directory on the way does not exist
};

// '\' and '/' are separators; every component matches an existing entry of its directory,
// the exact name first, otherwise ignoring ASCII letter case. A component that exists in no
// letter case is kept as written (so a new file is created with the name as given).
ResolvedPath ResolvePath(Fs& fs, std::string_view name);

// Whether two names are the same file name on DOS: equal but for ASCII letter case.
bool SameIgnoringCase(std::string_view a, std::string_view b);

// The last component of a path and the directory before it ("." when there is none).
std::string DirectoryOf(const std::string& path);
std::string BaseName(const std::string& path);

// DOS wildcard match of one name: '*' any run, '?' any one byte; letter case ignored.
bool WildcardMatch(std::string_view pattern, std::string_view name);

// DeleteFiles: deletes the file, or with '*'/'?' in the last component every matching file.
// Nothing matching: "File not found"; a missing directory: "Path not found".
void DeleteFiles(Fs& fs, std::string_view name);

}  // namespace vd
