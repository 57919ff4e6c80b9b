// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "game/journal.h"
#include "platform/failure.h"
#include "platform/fs.h"

namespace vd {

// The journal's name in the game directory.
inline constexpr const char* kJournalFileName = "vdnight.journal";

// The files a journal may put back. The journal lies in a directory that other users may be
// able to write, so what it names is trusted only this far: a file directly in the game
// directory that no link leads out of (the journal itself excepted), or exactly one of `named`
// (the configured bulletins, wherever they are).
struct JournalScope {
  std::string gameDir;
  std::set<std::string> named;  // host paths
};

// The host paths of the bulletins called `names` (empty ones left out) as a run resolves them:
// where the name leads, and where a write through it lands when that is a link.
std::set<std::string> BulletinPaths(Fs& fs, const std::vector<std::string>& names);

// Whether a journal may put back the file at host path `path`.
bool JournalMayTouch(Fs& fs, const JournalScope& scope, const std::string& path);

// The failure of a journal that names `entry`, outside its scope: nothing is put back.
Failure JournalEntryRefused(const std::string& journal, const std::string& entry);

// The failure of a journal's name that is a symbolic link: a commit never makes one, so it is
// never read, and nothing is put back.
Failure JournalIsALink(const std::string& journal);

// Whether a complete journal fits the game it is found in (game/roll_back.cpp): the directory's
// identity (`directory`, as the journal says it), each file's, and every saved range holding,
// chunk by chunk, its original bytes or those the commit writes there. The first name that
// does not fit ("the game directory" or an entry's), none when all do. `at` maps an entry's
// name to the path it has here (none: as it is).
std::optional<std::string> JournalMisfit(
    Fs& fs, const std::string& gameDir, const std::string& directory,
    const std::map<std::string, JournalEntry>& entries,
    const std::function<std::string(const std::string&)>& at = nullptr);
// The failure of a journal that does not fit: `path` changed since its run; nothing is put
// back and the journal is kept.
Failure JournalDoesNotFit(const std::string& journal, const std::string& path);

}  // namespace vd
