// SPDX-License-Identifier: MIT
// A game directory copied into memory as vdnight would find it, journal rolled back.
#include "tool/game_copy.h"

#include <array>
#include <filesystem>
#include <map>
#include <set>
#include <stdexcept>
#include <vector>

#include "game/config.h"
#include "game/game_presence.h"
#include "game/records.h"
#include "game/store.h"
#include "maint/maintenance.h"
#include "platform/directory_lock.h"
#include "platform/paths.h"
#include "text/failure_line.h"
#include "tool/new_game.h"

namespace vd {

namespace {

bool IsAbsolute(const std::string& name) {
  return !name.empty() && (name[0] == '/' || name[0] == '\\');
}

// Every directory above `path` in the copy (the current directory and "/" are always there).
void AddDirectoriesAbove(MemoryFs& fs, const std::string& path) {
  for (std::string d = DirectoryOf(path); d != "." && d != "/" && d != ".."; d = DirectoryOf(d)) {
    fs.AddDirectory(d);
  }
  // "../x" names a directory beside the game's; ".." itself must exist for it to resolve.
  if (path.rfind("..", 0) == 0) fs.AddDirectory("..");
}

// Where a name vdnight resolves in the game directory lives on the disk, and in the copy.
struct Placed {
  std::string diskPath;
  std::string copyPath;
  bool directoryExists = false;
};

Placed PlaceOnDisk(Fs& disk, const std::string& gameDir, const std::string& name) {
  Placed placed;
  if (IsAbsolute(name)) {
    const ResolvedPath resolved = ResolvePath(disk, name);
    placed.diskPath = placed.copyPath = resolved.path;
    placed.directoryExists = resolved.directoryExists;
    return placed;
  }
  const std::string prefix = ResolvePath(disk, gameDir).path + "/";
  const ResolvedPath resolved = ResolvePath(disk, gameDir + "/" + name);
  placed.diskPath = resolved.path;
  placed.copyPath =
      resolved.path.rfind(prefix, 0) == 0 ? resolved.path.substr(prefix.size()) : resolved.path;
  placed.directoryExists = resolved.directoryExists;
  return placed;
}

// A file vdnight may write outside the game files (a bulletin, a journaled path): its
// directories, and what stands at its place when that is a directory.
void MirrorPlace(Fs& disk, MemoryFs& copy, const std::string& gameDir, const std::string& name) {
  if (name.empty()) return;
  const Placed placed = PlaceOnDisk(disk, gameDir, name);
  if (!placed.directoryExists) return;
  AddDirectoriesAbove(copy, placed.copyPath);
  const EntryKind kind = disk.Kind(placed.diskPath);
  if (kind == EntryKind::kDirectory) {
    copy.AddDirectory(placed.copyPath);
  } else if (kind == EntryKind::kFile && copy.Kind(placed.copyPath) == EntryKind::kMissing) {
    copy.AddFile(placed.copyPath, disk.Read(placed.diskPath));
  }
}

bool IsGameFile(const std::string& entry) {
  static const std::array<const char*, 7> kNames = {
      kEmpireFile, kPlanetFile, kSquadronFile, kDateFile, kMessageFile, kTodayFile, kYesterdayFile};
  for (const char* name : kNames) {
    if (SameIgnoringCase(entry, name)) return true;
  }
  return false;
}

// The full path, without "." and ".." steps or a trailing separator.
std::string Normal(const std::string& path) {
  std::string full = std::filesystem::absolute(path).lexically_normal().string();
  while (full.size() > 1 && full.back() == '/') full.pop_back();
  return full;
}

// The configuration, and how vdnight started in the game directory names it: by its own name
// when it lies there, else by its full path.
void CopyConfig(Fs& disk, GameCopy& copy, const std::optional<std::string>& config) {
  std::string found;
  if (config) {
    copy.configName = *config;
    const ResolvedPath resolved = ResolvePath(disk, *config);
    if (resolved.directoryExists && disk.Kind(resolved.path) == EntryKind::kFile) {
      found = resolved.path;
    }
  } else {
    copy.configName = copy.dir + "/" + kConfigFile;
    const ResolvedPath resolved = ResolvePath(disk, copy.configName);
    if (resolved.directoryExists && disk.Kind(resolved.path) == EntryKind::kFile) {
      found = resolved.path;
    }
  }
  if (found.empty()) {
    copy.commandTail = config ? Normal(*config) : kConfigFile;
    if (config) MirrorPlace(disk, copy.fs, copy.dir, copy.commandTail);
    return;
  }
  copy.configName = found;
  copy.configFound = true;
  const std::filesystem::path full = Normal(found);
  if (full.parent_path() == std::filesystem::path(Normal(copy.dir))) {
    copy.configPath = BaseName(found);
  } else {
    copy.configPath = full.string();
    AddDirectoriesAbove(copy.fs, copy.configPath);
  }
  copy.commandTail = copy.configPath;
  copy.fs.AddFile(copy.configPath, disk.Read(found));
}

// The host path of a name as vdnight in the game directory `dir` names it.
std::string OnDisk(const std::string& dir, const std::string& name) {
  std::string gameDir = dir;
  while (gameDir.size() > 1 && gameDir.back() == '/') gameDir.pop_back();
  if (name == ".") return gameDir;
  return IsAbsolute(name) || gameDir == "." ? name : gameDir + "/" + name;
}

// The files a journal in `dir` may put back, judged on the disk, where the links are.
JournalScope ScopeOnDisk(Fs& disk, const std::string& dir,
                         const std::vector<std::string>& bulletins) {
  std::vector<std::string> names;
  for (const std::string& name : bulletins) {
    if (!name.empty()) names.push_back(OnDisk(dir, name));
  }
  return JournalScope{OnDisk(dir, "."), BulletinPaths(disk, names)};
}

// The journal's first entry that vdnight, in the game directory, would refuse to put back.
std::optional<Failure> RefusedEntry(Fs& disk, const std::string& dir, const JournalScope& scope,
                                    const std::map<std::string, JournalEntry>& entries) {
  for (const auto& [path, entry] : entries) {
    if (!JournalMayTouch(disk, scope, OnDisk(dir, path))) {
      return JournalEntryRefused(GameStore::kJournalName, path);
    }
  }
  return std::nullopt;
}

// What this user may not change on the disk may not be changed in the copy either, so the
// month rehearsed there fails where vdnight's would, with its line: a file it may not write,
// a directory where it may not create the journal or a bulletin.
void MirrorPermissions(Fs& disk, MemoryFs& copy, const std::string& dir) {
  for (const auto& [path, bytes] : copy.Files()) {
    if (!disk.MayChange(OnDisk(dir, path))) copy.SetReadOnly(path, true);
  }
  for (const std::string& path : copy.Directories()) {
    if (!disk.MayChange(OnDisk(dir, path))) copy.SetReadOnly(path, true);
  }
}

}  // namespace

GameCopy CopyGame(Fs& disk, const std::string& dir, const std::optional<std::string>& config) {
  if (disk.Kind(dir) != EntryKind::kDirectory) throw std::runtime_error("no game directory " + dir);
  GameCopy copy;
  copy.dir = dir;
  std::set<std::string> journaled;
  {
    const auto lock = LockForReading(disk, dir);
    const std::vector<std::string> entries = disk.List(dir);
    // A wrong path must not pass for an empty galaxy (and replace a published page with one).
    if (!HoldsGame(entries)) throw std::runtime_error("no game in " + dir + ": " + kNoGameText);
    for (const std::string& entry : entries) {
      if (!IsGameFile(entry) && entry != GameStore::kJournalName) continue;
      const std::string path = dir + "/" + entry;
      if (entry == GameStore::kJournalName && disk.IsLink(path)) {
        copy.interruptedRun = true;
        copy.rollbackFailure = JournalIsALink(GameStore::kJournalName);
        copy.journalRefused = true;
        continue;
      }
      if (entry != GameStore::kJournalName) {
        try {
          disk.CheckWritePath(path);
        } catch (const Failure& failure) {
          // Named as vdnight, in the game directory, names it.
          if (!copy.fileFailure) copy.fileFailure = Failure(failure.Name(), entry);
        }
      }
      try {
        if (disk.Kind(path) == EntryKind::kFile) copy.fs.AddFile(entry, disk.Read(path));
      } catch (const Failure&) {
        if (!copy.fileFailure) throw;
        copy.fileUnread = true;
      }
    }
    CopyConfig(disk, copy, config);
    std::vector<std::string> bulletins;
    if (copy.configFound) {
      std::optional<Config> parsed;
      try {
        parsed = ParseConfig(copy.fs.Read(copy.configPath));
        copy.configReads = true;
      } catch (const Failure&) {
        // vdnight stops reading the configuration before any bulletin matters.
      }
      if (parsed) {
        bulletins = {parsed->plainName, parsed->ansiName};
        try {
          for (const std::string& name : bulletins) {
            if (name.empty()) continue;
            MirrorPlace(disk, copy.fs, dir, name);
            // One vdnight will not write through stops the month when it comes to it.
            const Placed placed = PlaceOnDisk(disk, dir, name);
            if (placed.directoryExists) disk.CheckWritePath(placed.diskPath);
          }
        } catch (const Failure& failure) {
          // A bulletin's name that is two entries on the disk, or one that cannot be read or
          // written through.
          copy.bulletinFailure = failure;
        }
      }
    }
    if (copy.fs.Kind(GameStore::kJournalName) == EntryKind::kFile) {
      copy.interruptedRun = true;
      std::map<std::string, JournalEntry> entries;
      std::string directory;
      const JournalState state =
          ReadJournal(copy.fs.Read(GameStore::kJournalName), entries, &directory);
      const JournalScope scope = ScopeOnDisk(disk, dir, bulletins);
      if (state == JournalState::kUnsealed) {
        // As vdnight reads one: what it names outside the game is no sign of its commit.
        std::erase_if(entries, [&](const auto& entry) {
          return !JournalMayTouch(disk, scope, OnDisk(dir, entry.first));
        });
      }
      if (state != JournalState::kDamaged) {
        copy.rollbackFailure = RefusedEntry(disk, dir, scope, entries);
        // What identifies the game's files is the disk's: the copy cannot tell.
        if (!copy.rollbackFailure && state == JournalState::kComplete) {
          const auto misfit =
              JournalMisfit(disk, OnDisk(dir, "."), directory, entries,
                            [&](const std::string& path) { return OnDisk(dir, path); });
          if (misfit) copy.rollbackFailure = JournalDoesNotFit(GameStore::kJournalName, *misfit);
        }
        copy.journalRefused = copy.rollbackFailure.has_value();
        for (const auto& [path, entry] : entries) {
          if (copy.journalRefused) break;
          MirrorPlace(disk, copy.fs, dir, path);
          journaled.insert(path);
        }
      }
    }
    MirrorPermissions(disk, copy.fs, dir);
  }
  if (copy.interruptedRun && !copy.journalRefused) {
    try {
      GameStore store(copy.fs, ".", nullptr);
      // What the disk allows: the copy has no links to judge by.
      store.RollBack(journaled);
    } catch (const Failure& failure) {
      copy.rollbackFailure = failure;
    }
  }
  return copy;
}

std::optional<Failure> StartUpFailure(GameCopy& copy, bool journalToo) {
  if (!copy.configFound) return std::nullopt;
  try {
    // In vdnight's order: the configuration, the roll-back, the refusals.
    const std::string path = ConfigPath(copy.fs, copy.commandTail);
    const Config config = ParseConfig(copy.fs.Read(path));
    if (copy.bulletinFailure) return copy.bulletinFailure;
    if (journalToo && copy.rollbackFailure) return copy.rollbackFailure;
    RefuseAtStartUp(copy.fs, config, path);
    if (copy.fileFailure && (journalToo || copy.fileUnread)) return copy.fileFailure;
  } catch (const Failure& failure) {
    return failure;
  }
  return std::nullopt;
}

bool RefusedAtStartUp(GameCopy& copy, std::ostream& err) {
  const std::optional<Failure> stop = StartUpFailure(copy, false);
  if (stop) err << "vdtool: " << FailureLine(*stop, "VDNIGHT") << "\n";
  return stop.has_value();
}

std::string JournalNote(const GameCopy& copy) {
  if (!copy.interruptedRun) return {};
  if (!copy.rollbackFailure) return kInterruptedRunNote;
  return "the next vdnight cannot roll back the interrupted run: " +
         FailureLine(*copy.rollbackFailure, "VDNIGHT");
}

}  // namespace vd
