// SPDX-License-Identifier: MIT
#include "game/journal_scope.h"

#include "platform/paths.h"

namespace vd {

namespace {

// Whether `dir` is the game directory: the same directory when the file system can tell, else
// the same name.
bool IsGameDirectory(Fs& fs, const std::string& gameDir, const std::string& dir) {
  if (dir == gameDir) return true;
  const std::string id = fs.Identity(dir);
  return !id.empty() && id == fs.Identity(gameDir);
}

}  // namespace

std::set<std::string> BulletinPaths(Fs& fs, const std::vector<std::string>& names) {
  std::set<std::string> paths;
  PathResolver resolver(fs);
  for (const std::string& name : names) {
    if (name.empty()) continue;
    const ResolvedPath resolved = resolver.Resolve(name);
    if (!resolved.directoryExists) continue;
    paths.insert(resolved.path);
    paths.insert(fs.CreationTarget(resolved.path));
  }
  return paths;
}

bool JournalMayTouch(Fs& fs, const JournalScope& scope, const std::string& path) {
  if (scope.named.count(path) != 0) return true;
  // By its name: no other directory, no "..", no absolute path elsewhere.
  const std::string base = BaseName(path);
  if (base.empty() || base == "." || base == ".." || SameIgnoringCase(base, kJournalFileName)) {
    return false;
  }
  const std::string& dir = scope.gameDir;
  if (path != (dir == "." ? base : dir == "/" ? "/" + base : dir + "/" + base)) return false;
  // And where it leads: a link may only lead to another file of the game directory.
  const std::string target = fs.CreationTarget(path);
  return target == path || IsGameDirectory(fs, scope.gameDir, DirectoryOf(target));
}

Failure JournalIsALink(const std::string& journal) {
  return Failure(FailureText::kPathFileAccessError,
                 journal +
                     " is a link, not a journal of this game; nothing was changed (find out who "
                     "made it, then delete it)");
}

Failure JournalEntryRefused(const std::string& journal, const std::string& entry) {
  return Failure(FailureText::kBadFileName,
                 "rolling back " + journal + ": it names " + entry +
                     ", which is no file of this game; nothing was changed "
                     "(find out who wrote the journal, then delete it)");
}

}  // namespace vd
