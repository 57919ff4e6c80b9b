#include "platform/paths.h"

#include <cctype>
#include <vector>

#include "platform/failure.h"

namespace vd {

namespace {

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

ResolvedPath ResolvePath(Fs& fs, std::string_view name) {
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
      const std::string listed = dir.empty() ? "." : dir;
      if (fs.Kind(listed) == EntryKind::kDirectory) {
        const std::string exact = Join(dir, part);
        if (fs.Kind(exact) == EntryKind::kMissing) {
          for (const std::string& entry : fs.List(listed)) {
            if (SameIgnoringCase(entry, part)) {
              chosen = entry;
              break;
            }
          }
        }
      } else {
        resolved.directoryExists = false;
      }
    }
    dir = Join(dir, chosen);
    if (!last && resolved.directoryExists && fs.Kind(dir) != EntryKind::kDirectory) {
      resolved.directoryExists = false;
    }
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
  if (!resolved.directoryExists) Fail("Path not found", std::string(name));
  const std::string base = BaseName(resolved.path);
  if (base.find_first_of("*?") == std::string::npos) {
    if (fs.Kind(resolved.path) != EntryKind::kFile) Fail("File not found", std::string(name));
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
  if (!any) Fail("File not found", std::string(name));
}

}  // namespace vd
