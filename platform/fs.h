// SPDX-License-Identifier: MIT
// The file-system interface every file access goes through.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vd {

enum class EntryKind { kMissing, kFile, kDirectory };

// Held while a run owns a game directory, or a reader reads it; released when destroyed.
class DirectoryLock {
 public:
  virtual ~DirectoryLock() = default;
};

// A directory's lock is shared by any number of readers or held by one run alone.
enum class LockMode { kShared, kExclusive };
// Who keeps a lock from being taken: a run (an exclusive holder), or readers only.
enum class LockHolder { kRun, kReaders };

// The small file-system interface everything goes through. Paths are host paths (already
// resolved, '/' separators). Failures throw vd::Failure with the run-time error texts
// ("File not found", "Path not found", "Permission denied", "Disk full", ...).
class Fs {
 public:
  virtual ~Fs() = default;

  // kMissing only when the name is not there; any other failed look-up is a failure.
  virtual EntryKind Kind(const std::string& path) = 0;
  // The entry names of a directory ("." and ".." left out).
  virtual std::vector<std::string> List(const std::string& dir) = 0;
  virtual std::string Read(const std::string& path) = 0;
  // A file's length in bytes. (The piecewise operations below have whole-file defaults, for a
  // file system that holds small files only.)
  virtual uint64_t Size(const std::string& path) { return Read(path).size(); }
  // Up to `length` bytes from `offset`; fewer at the end of the file.
  virtual std::string ReadAt(const std::string& path, uint64_t offset, size_t length) {
    const std::string bytes = Read(path);
    return offset < bytes.size() ? bytes.substr(static_cast<size_t>(offset), length) : "";
  }
  // ReadAt into `bytes`, whose storage is reused: a file read piece by piece into the same
  // string is not allocated, nor its memory cleared, once for every piece.
  virtual void ReadAtInto(const std::string& path, uint64_t offset, size_t length,
                          std::string& bytes) {
    bytes = ReadAt(path, offset, length);
  }
  // Creates the file or empties it and writes the bytes; an existing file keeps its inode.
  virtual void Write(const std::string& path, const std::string& bytes) = 0;
  virtual void Append(const std::string& path, const std::string& bytes) = 0;
  // Creates the file and writes the bytes through the one descriptor that created it, only
  // when nothing of that name is there, not even a link: false (nothing written) when the name
  // is taken. Whatever another user planted under the name is left alone.
  virtual bool WriteNew(const std::string& path, const std::string& bytes) = 0;
  // Writes the bytes at `offset` of an existing file, lengthening it (a gap reads as zeros).
  virtual void WriteAt(const std::string& path, uint64_t offset, std::string_view bytes) {
    std::string file = Read(path);
    const size_t at = static_cast<size_t>(offset);
    if (file.size() < at + bytes.size()) file.resize(at + bytes.size(), '\0');
    file.replace(at, bytes.size(), bytes);
    Write(path, file);
  }
  // Runs of WriteAt and of ReadAt on one file, in order, each meaning what that call means: a
  // file system may open the file once for all of them. A failure stops the run where it is.
  // A piece's bytes are the caller's, held only for the call.
  struct Piece {
    uint64_t offset = 0;
    std::string_view bytes;
  };
  virtual void WriteAtEach(const std::string& path, const std::vector<Piece>& pieces) {
    for (const Piece& piece : pieces) WriteAt(path, piece.offset, piece.bytes);
  }
  struct Extent {
    uint64_t offset = 0;
    size_t length = 0;
  };
  virtual std::vector<std::string> ReadAtEach(const std::string& path,
                                              const std::vector<Extent>& extents) {
    std::vector<std::string> pieces;
    pieces.reserve(extents.size());
    for (const Extent& extent : extents)
      pieces.push_back(ReadAt(path, extent.offset, extent.length));
    return pieces;
  }
  // Cuts or lengthens (with zeros) an existing file to `length` bytes.
  virtual void Truncate(const std::string& path, uint64_t length) {
    std::string file = Read(path);
    file.resize(static_cast<size_t>(length), '\0');
    Write(path, file);
  }
  // The file a write through `path` creates: `path` itself, or where the symbolic link it
  // names leads (followed to its end).
  virtual std::string CreationTarget(const std::string& path) { return path; }
  virtual void Remove(const std::string& path) = 0;
  virtual void Rename(const std::string& from, const std::string& to) = 0;
  // Creates a directory in an existing one; removes an empty directory.
  virtual void MakeDirectory(const std::string& dir) = 0;
  virtual void RemoveDirectory(const std::string& dir) = 0;
  // Flushes a file, or a directory's entries, to the disk.
  virtual void Sync(const std::string& path) = 0;
  // A lock on the directory itself (no lock file), taken without waiting. Null when it is held
  // in a way that keeps it from being taken, `holder` saying by whom; a failure naming the
  // cause when it cannot be taken at all. (LockForRun and LockForReading are the callers.)
  virtual std::unique_ptr<DirectoryLock> TryLockDirectory(const std::string& dir, LockMode mode,
                                                          LockHolder& holder) = 0;
  // What the path names after symlinks, equal for two paths exactly when they name the same
  // file or directory; empty when it is missing or the file system cannot tell.
  virtual std::string Identity(const std::string& /*path*/) { return {}; }
  // Fails as a write to `path` would when no write may go through it: a symbolic link on the
  // way that neither the running user nor root owns, a dangling link, a file with more than one
  // hard link ("Permission denied", naming the path; see platform/link_guard.h). Changes
  // nothing; a file system without links has nothing to refuse.
  virtual void CheckWritePath(const std::string& /*path*/) {}
  // Whether the name itself is a symbolic link, dangling or not.
  virtual bool IsLink(const std::string& /*path*/) { return false; }
  // Whether the name itself (a link not followed) is a special file: a device, a FIFO or a
  // socket, which nothing may be renamed over (the system's /dev/null given as a page).
  virtual bool IsSpecialFile(const std::string& /*path*/) { return false; }
  // Run as root on `dir` (or, before it exists, on the nearest directory above it) that another
  // user owns, the program becomes that user for good: its uid, its primary group, no
  // supplementary groups. Anything else leaves the program as it is. A file system without
  // owners does nothing.
  virtual void RunAsOwnerOf(const std::string& /*dir*/) {}
  // Whether this user may change the file or, for a directory, its entries (create or remove
  // a file there), as the host's access check answers; true when it cannot tell.
  virtual bool MayChange(const std::string& /*path*/) { return true; }
  // The bytes this user may still write on the file system holding `dir`; none when it cannot
  // tell.
  virtual std::optional<uint64_t> FreeSpace(const std::string& /*dir*/) { return std::nullopt; }
};

// The host's file system.
std::unique_ptr<Fs> MakePosixFs();

}  // namespace vd
