// SPDX-License-Identifier: MIT
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/failure.h"
#include "platform/fs.h"

namespace vd {

// A DOS-style name resolved against the host file system.
struct ResolvedPath {
  std::string path;             // host path, '/' separators
  bool directoryExists = true;  // false when a directory on the way does not exist
  // The other files the last component names in another letter case, all with the bytes of
  // `path` (host paths, in byte order); empty almost always.
  std::vector<std::string> twins;
};

// '\' and '/' are separators; every component matches an existing entry of its directory,
// ignoring ASCII letter case. A component that exists in no letter case is kept as written (so
// a new file is created with the name as given). One name is one file: a component that matches
// more than one entry is "Bad file name", naming them, unless they are one file or directory
// (links) or files with the same bytes; then the exact name is taken, else the first in byte
// order. A directory that may be searched but not read is taken at its word: an exact name
// there is the entry.
ResolvedPath ResolvePath(Fs& fs, std::string_view name);

// Resolves names like ResolvePath, listing each directory at most once: for a run that does not
// change the directories while it resolves (everything is written at its end), so the cost of a
// name does not grow with the other files beside it.
class PathResolver {
 public:
  explicit PathResolver(Fs& fs) : fs_(fs) {}
  ResolvedPath Resolve(std::string_view name);

 private:
  struct Directory {
    bool exists = false;
    bool listed = false;
    std::optional<Failure> listFailure;  // the directory could not be read
    // folded name -> its entries in byte order
    std::map<std::string, std::vector<std::string>> byFoldedName;
  };
  struct Match {
    std::string entry;
    std::vector<std::string> twins;  // the other entries, when they are the same bytes
  };
  Directory& Look(const std::string& dir);
  Match Find(const std::string& dir, const std::string& part);
  bool AllTheSame(const std::vector<std::string>& paths);

  Fs& fs_;
  std::map<std::string, Directory> directories_;
};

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
