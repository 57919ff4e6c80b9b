// SPDX-License-Identifier: MIT
// DOS-style names resolved on the host: separators, letter case, wildcards.
#include "platform/paths.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <vector>

#include "platform/failure.h"

namespace vd {

namespace {

std::string Folded(std::string_view name) {
  std::string folded(name);
  for (char& c : folded) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return folded;
}

std::vector<std::string> Components(std::string_view name) {
  std::vector<std::string> parts;
  std::string current;
  for (const char c : name) {
    if (c == '\\' || c == '/') {
      parts.push_back(current);
      current.clear();
    } else {
      current.push_back(c);
    }
  }
  parts.push_back(current);
  return parts;
}

std::string Join(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  if (dir == "/") return "/" + name;
  return dir + "/" + name;
}

}  // namespace

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

ResolvedPath ResolvePath(Fs& fs, std::string_view name) { return PathResolver(fs).Resolve(name); }

PathResolver::Directory& PathResolver::Look(const std::string& dir) {
  auto found = directories_.find(dir);
  if (found != directories_.end()) return found->second;
  Directory entry;
  entry.exists = fs_.Kind(dir) == EntryKind::kDirectory;
  return directories_.emplace(dir, std::move(entry)).first->second;
}

bool PathResolver::AllTheSame(const std::vector<std::string>& paths) {
  // Links to one file or directory are one entry under several names.
  const std::string identity = fs_.Identity(paths.front());
  if (!identity.empty() && std::all_of(paths.begin(), paths.end(), [&](const std::string& path) {
        return fs_.Identity(path) == identity;
      })) {
    return true;
  }
  for (const std::string& path : paths) {
    if (fs_.Kind(path) != EntryKind::kFile) return false;
  }
  const uint64_t size = fs_.Size(paths.front());
  for (const std::string& path : paths) {
    if (fs_.Size(path) != size) return false;
  }
  // Piece by piece, so two copies of a large record file are never held whole.
  constexpr size_t kPiece = 1 << 20;
  for (uint64_t at = 0; at < size; at += kPiece) {
    const std::string piece = fs_.ReadAt(paths.front(), at, kPiece);
    for (size_t i = 1; i < paths.size(); ++i) {
      if (fs_.ReadAt(paths[i], at, kPiece) != piece) return false;
    }
  }
  return true;
}

PathResolver::Match PathResolver::Find(const std::string& dir, const std::string& part) {
  const std::string key = dir.empty() ? "." : dir;
  Directory& directory = Look(key);
  if (!directory.listed && !directory.listFailure) {
    try {
      for (std::string& entry : fs_.List(key)) {
        directory.byFoldedName[Folded(entry)].push_back(std::move(entry));
      }
      for (auto& [folded, entries] : directory.byFoldedName) {
        std::sort(entries.begin(), entries.end());
      }
      directory.listed = true;
    } catch (const Failure& failure) {
      directory.listFailure = failure;
    }
  }
  if (!directory.listed) {
    // Searchable but not readable: an exact name is all that can be found there.
    if (fs_.Kind(Join(dir, part)) != EntryKind::kMissing) return {part, {}};
    throw *directory.listFailure;
  }
  const auto found = directory.byFoldedName.find(Folded(part));
  if (found == directory.byFoldedName.end()) return {part, {}};
  const std::vector<std::string>& entries = found->second;
  if (entries.size() == 1) return {entries.front(), {}};
  std::vector<std::string> paths;
  for (const std::string& entry : entries) paths.push_back(Join(dir, entry));
  if (!AllTheSame(paths)) {
    // Which one the door or the board means cannot be told; the sysop must keep one.
    std::string named;
    for (size_t i = 0; i < paths.size(); ++i) {
      if (i > 0) named += i + 1 == paths.size() ? " and " : ", ";
      named += paths[i];
    }
    Fail(FailureText::kBadFileName, named + " differ only in letter case");
  }
  const auto exact = std::find(entries.begin(), entries.end(), part);
  Match match{exact != entries.end() ? *exact : entries.front(), {}};
  for (size_t i = 0; i < entries.size(); ++i) {
    if (entries[i] != match.entry) match.twins.push_back(paths[i]);
  }
  return match;
}

ResolvedPath PathResolver::Resolve(std::string_view name) {
  const std::vector<std::string> parts = Components(name);
  ResolvedPath resolved;
  std::string dir;  // empty: the current directory
  size_t first = 0;
  if (!name.empty() && (name[0] == '\\' || name[0] == '/')) {
    dir = "/";
    first = 1;
  }
  for (size_t i = first; i < parts.size(); ++i) {
    const std::string& part = parts[i];
    const bool last = i + 1 == parts.size();
    if (part.empty() || part == "." || part == "..") {
      if (!part.empty()) dir = Join(dir, part);
      continue;
    }
    std::string chosen = part;
    if (resolved.directoryExists) {
      if (Look(dir.empty() ? "." : dir).exists) {
        Match match = Find(dir, part);
        chosen = std::move(match.entry);
        if (last) resolved.twins = std::move(match.twins);
      } else {
        resolved.directoryExists = false;
      }
    }
    dir = Join(dir, chosen);
    if (!last && resolved.directoryExists && !Look(dir).exists) resolved.directoryExists = false;
  }
  resolved.path = dir.empty() ? "." : dir;
  return resolved;
}

std::string DirectoryOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string BaseName(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool WildcardMatch(std::string_view pattern, std::string_view name) {
  size_t p = 0, n = 0, starP = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starN = n;
    } else if (p < pattern.size() &&
               (pattern[p] == '?' || SameIgnoringCase(pattern.substr(p, 1), name.substr(n, 1)))) {
      ++p;
      ++n;
    } else if (starP != std::string_view::npos) {
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

void DeleteFiles(Fs& fs, std::string_view name) {
  const ResolvedPath resolved = ResolvePath(fs, name);
  if (!resolved.directoryExists) Fail(FailureText::kPathNotFound, std::string(name));
  const std::string base = BaseName(resolved.path);
  if (base.find_first_of("*?") == std::string::npos) {
    if (fs.Kind(resolved.path) != EntryKind::kFile)
      Fail(FailureText::kFileNotFound, std::string(name));
    fs.Remove(resolved.path);
    return;
  }
  const std::string dir = DirectoryOf(resolved.path);
  bool any = false;
  for (const std::string& entry : fs.List(dir)) {
    const std::string path = dir == "." ? entry : Join(dir, entry);
    if (WildcardMatch(base, entry) && fs.Kind(path) == EntryKind::kFile) {
      fs.Remove(path);
      any = true;
    }
  }
  if (!any) Fail(FailureText::kFileNotFound, std::string(name));
}

}  // namespace vd
