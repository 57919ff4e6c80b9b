// SPDX-License-Identifier: MIT
// The roll-back of an interrupted or failed commit from its journal, step by step.
#include <functional>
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

// What each chunk of a saved range holds now: calls `seen(original, committed)` for each, with
// whether it holds its original bytes, and whether it holds those the commit writes there (as
// far as the journal knows them).
template <class Seen>
void CompareChunks(Fs& fs, const std::string& path, const JournalRange& range, Seen&& seen) {
  const std::string now = fs.ReadAt(path, range.offset, range.bytes.size());
  const std::string_view current = now;
  const std::string_view original = range.bytes;
  size_t chunk = 0;
  ForEachJournalChunk(range.offset, range.bytes.size(), [&](uint64_t from, uint64_t to) {
    const size_t at = static_cast<size_t>(from - range.offset);
    const size_t length = static_cast<size_t>(to - from);
    const std::string_view held = at < current.size() ? current.substr(at, length) : "";
    const bool same = held == original.substr(at, length);
    seen(same, !same && chunk < range.committed.size() &&
                   JournalChunkSum(held) == range.committed[chunk]);
    ++chunk;
  });
}

// Whether every chunk of a range holds its original bytes or the bytes the commit writes there
// (when the journal knows them; one that does not takes the range on trust).
bool RangeFits(Fs& fs, const std::string& path, const JournalRange& range) {
  if (range.committed.empty()) return true;
  bool fits = true;
  CompareChunks(fs, path, range,
                [&](bool original, bool committed) { fits = fits && (original || committed); });
  return fits;
}

// Whether a file the journal saved shows its commit at work: a chunk that holds, instead of its
// original bytes, those the commit writes there. (A chunk that holds neither is a page of the
// journal lost before its seal, or a file changed since: no sign of the commit.)
bool ShowsCommit(Fs& fs, const JournalEntry& entry) {
  if (!entry.existed || fs.Kind(entry.path) != EntryKind::kFile) return false;
  bool shown = false;
  for (const JournalRange& range : entry.ranges) {
    CompareChunks(fs, entry.path, range, [&](bool, bool committed) { shown = shown || committed; });
  }
  return shown;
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

[[noreturn]] void FailDamaged(const std::string& journal) {
  Fail(FailureText::kDeviceIoError, journal +
                                        " is damaged and cannot be rolled back; restore the game "
                                        "files from a backup, then delete " +
                                        journal);
}

// Reads the journal's entries and what state it is in. A damaged journal, one naming a file
// the scope does not allow, or one without its seal (or its head) whose files show its commit
// at work in what can still be read of it (it is damaged, not unsealed), fails before any file
// is touched; so does one that does not fit the game's files.
JournalState ReadJournalToApply(Fs& fs, const std::string& journal, const JournalScope& scope,
                                bool own, Entries& entries) {
  std::string directory;
  const JournalState state = ReadJournal(fs.Read(journal), entries, &directory);
  if (state == JournalState::kDamaged) FailDamaged(journal);
  if (state == JournalState::kUnsealed) {
    // Its commit never wrote a file outside the scope: what it names there (a lost page read
    // as a name, say) is no sign of it.
    for (const auto& [path, entry] : entries) {
      if (JournalMayTouch(fs, scope, path) && ShowsCommit(fs, entry)) FailDamaged(journal);
    }
    return state;
  }
  for (const auto& [path, entry] : entries) {
    if (!JournalMayTouch(fs, scope, path)) throw JournalEntryRefused(journal, path);
  }
  // The run's own journal, of the commit that just failed, fits by its making.
  const auto misfit = own ? std::nullopt : JournalMisfit(fs, scope.gameDir, directory, entries);
  if (misfit) throw JournalDoesNotFit(journal, *misfit);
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

std::optional<std::string> JournalMisfit(Fs& fs, const std::string& gameDir,
                                         const std::string& directory, const Entries& entries,
                                         const std::function<std::string(const std::string&)>& at) {
  const auto differs = [](const std::string& saved, const std::string& now) {
    return !saved.empty() && !now.empty() && saved != now;
  };
  if (differs(directory, fs.Identity(gameDir))) return std::string("the game directory");
  for (const auto& [name, entry] : entries) {
    // A file the commit removes may be gone, or made again (a new file) by a roll-back that
    // was itself cut short: any state of it is the commit's or the roll-back's.
    if (!entry.existed || entry.newLength == kJournalRemoved) continue;
    const std::string path = at ? at(name) : name;
    if (fs.Kind(path) != EntryKind::kFile) {
      // A journal that does not know the file's identity is of an earlier layout, which says
      // nothing of removals either.
      if (entry.identity.empty()) continue;
      return name;
    }
    if (differs(entry.identity, fs.Identity(path))) return name;
    for (const JournalRange& range : entry.ranges) {
      if (!RangeFits(fs, path, range)) return name;
    }
  }
  return std::nullopt;
}

Failure JournalDoesNotFit(const std::string& journal, const std::string& path) {
  return Failure(FailureText::kDeviceIoError,
                 journal + " does not fit the game files: " + path +
                     " changed since the interrupted run (a backup put back, or another "
                     "game's journal); if the game is as it should be, delete " +
                     journal + ", else restore the game from a backup (the journal is kept)");
}

void GameStore::RollBackJournal(const JournalScope& scope, bool own) {
  const std::string journal = JournalPath();
  // The journal is read without following a link: a link is never a journal a commit wrote.
  if (fs_.IsLink(journal)) throw JournalIsALink(journal);
  if (fs_.Kind(journal) != EntryKind::kFile) return;
  Entries entries;
  const JournalState state = ReadJournalToApply(fs_, journal, scope, own, entries);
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
