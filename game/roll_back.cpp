// SPDX-License-Identifier: MIT
// The roll-back of an interrupted or failed commit from its journal, step by step.
#include <map>
#include <optional>
#include <set>
#include <string>

#include "game/store.h"
#include "platform/failure.h"
#include "platform/paths.h"

namespace vd {

namespace {

using Entries = std::map<std::string, JournalEntry>;
// The files that could not be put back: path -> the failure that stopped it.
using Problems = std::map<std::string, FailureText>;

// Whether a file holds what the journal says it held before the commit.
bool HoldsOriginal(Fs& fs, const JournalEntry& entry) {
  const EntryKind kind = fs.Kind(entry.path);
  if (!entry.existed) return kind == EntryKind::kMissing;
  if (kind != EntryKind::kFile) return false;
  const std::string bytes = fs.Read(entry.path);
  if (bytes.size() != entry.length) return false;
  for (const JournalRange& range : entry.ranges) {
    if (bytes.compare(range.offset, range.bytes.size(), range.bytes) != 0) return false;
  }
  return true;
}

// The bytes of a file restored whole from its ranges, when they cover it; for a file that the
// commit deleted.
std::optional<std::string> WholeOriginal(const JournalEntry& entry) {
  std::string bytes;
  for (const JournalRange& range : entry.ranges) {
    if (range.offset != bytes.size()) return std::nullopt;
    bytes += range.bytes;
  }
  if (bytes.size() != entry.length) return std::nullopt;
  return bytes;
}

// Reads the journal's entries and what state it is in. A damaged journal, or one naming a file
// the scope does not allow, fails before any file is touched.
JournalState ReadJournalToApply(Fs& fs, const std::string& journal, const JournalScope& scope,
                                Entries& entries) {
  const JournalState state = ReadJournal(fs.Read(journal), entries);
  if (state == JournalState::kDamaged) {
    Fail(FailureText::kDeviceIoError,
         journal +
             " is damaged and cannot be rolled back; restore the game files "
             "from a backup, then delete " +
             journal);
  }
  for (const auto& [path, entry] : entries) {
    if (!JournalMayTouch(fs, scope, path)) throw JournalEntryRefused(journal, path);
  }
  return state;
}

// Gives back the space the commit took: removes what it created, cuts what it lengthened, so
// the originals then fit where they were.
void GiveBackSpace(Fs& fs, const Entries& entries, std::set<std::string>& directories,
                   Problems& problems) {
  for (const auto& [path, entry] : entries) {
    try {
      const EntryKind kind = fs.Kind(path);
      if (kind != EntryKind::kFile) continue;
      if (!entry.existed) {
        fs.Remove(path);
        directories.insert(DirectoryOf(path));
      } else if (fs.Size(path) > entry.length) {
        fs.Truncate(path, entry.length);
      }
    } catch (const Failure& failure) {
      problems.emplace(path, failure.Name());
    }
  }
}

// Writes every saved range back in place (a file the commit deleted is made again whole), cuts
// each file to its length before, and syncs it.
void PutBackOriginals(Fs& fs, const Entries& entries, std::set<std::string>& directories,
                      Problems& problems) {
  for (const auto& [path, entry] : entries) {
    if (!entry.existed) continue;
    try {
      if (fs.Kind(path) != EntryKind::kFile) {
        const std::optional<std::string> whole = WholeOriginal(entry);
        if (!whole) Fail(FailureText::kFileNotFound, path);
        fs.Write(path, *whole);
        directories.insert(DirectoryOf(path));
      } else {
        for (const JournalRange& range : entry.ranges) {
          fs.WriteAt(path, range.offset, range.bytes);
        }
        fs.Truncate(path, entry.length);
      }
      fs.Sync(path);
    } catch (const Failure& failure) {
      problems.emplace(path, failure.Name());
    }
  }
}

// A file that could not be changed may hold its original already (the commit failed on it):
// only one that does not keeps the journal, and the failure says what to fix.
void KeepJournalForWhatIsNotBack(Fs& fs, const std::string& journal, const Entries& entries,
                                 Problems& problems) {
  for (auto it = problems.begin(); it != problems.end();) {
    bool fine = false;
    try {
      fine = HoldsOriginal(fs, entries.at(it->first));
    } catch (const Failure&) {
    }
    it = fine ? problems.erase(it) : std::next(it);
  }
  if (problems.empty()) return;
  const auto& [path, text] = *problems.begin();
  Fail(text, "rolling back " + journal + ": " + path +
                 " cannot be put back; make it writable for this user, then run vdnight again "
                 "(the journal is kept until then)");
}

}  // namespace

void GameStore::RollBackJournal(const JournalScope& scope) {
  const std::string journal = JournalPath();
  // The journal is read without following a link: a link is never a journal a commit wrote.
  if (fs_.IsLink(journal)) {
    Fail(FailureText::kPathFileAccessError,
         journal +
             " is a link, not a journal of this game; nothing was changed (find out who "
             "made it, then delete it)");
  }
  if (fs_.Kind(journal) != EntryKind::kFile) return;
  Entries entries;
  const JournalState state = ReadJournalToApply(fs_, journal, scope, entries);
  Problems problems;
  // An unsealed journal means its commit never reached the game files: nothing to put back.
  if (state == JournalState::kComplete) {
    std::set<std::string> directories;
    GiveBackSpace(fs_, entries, directories, problems);
    PutBackOriginals(fs_, entries, directories, problems);
    for (const std::string& dir : directories) fs_.Sync(dir);
  }
  KeepJournalForWhatIsNotBack(fs_, journal, entries, problems);
  fs_.Remove(journal);
  fs_.Sync(gameDir_);
}

}  // namespace vd
