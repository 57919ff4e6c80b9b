// SPDX-License-Identifier: MIT
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/fs.h"

namespace vd {

// A path as MemoryFs keys it: a leading "./" and a trailing '/' dropped, "" is ".".
std::string NormalPath(const std::string& path);

// An in-memory file system for tests. Paths are kept as given (normalised only by dropping a
// leading "./"); the root directory "." and "/" always exist.
class MemoryFs : public Fs {
 public:
  MemoryFs();

  void AddDirectory(const std::string& dir);
  void AddFile(const std::string& path, const std::string& bytes);
  // A file that may not be changed, or a directory in which no file may be created or removed.
  void SetReadOnly(const std::string& path, bool readOnly);
  const std::map<std::string, std::string>& Files() const { return files_; }
  // The bytes of an existing file in place, until it next changes; the failures of Read when
  // there is none.
  const std::string& Bytes(const std::string& path);
  const std::set<std::string>& Directories() const { return directories_; }

  EntryKind Kind(const std::string& path) override;
  std::vector<std::string> List(const std::string& dir) override;
  std::string Read(const std::string& path) override;
  uint64_t Size(const std::string& path) override;
  // The piecewise reads copy only the bytes asked for: the rehearsal loads and journals a
  // whole galaxy through them.
  std::string ReadAt(const std::string& path, uint64_t offset, size_t length) override;
  void ReadAtInto(const std::string& path, uint64_t offset, size_t length,
                  std::string& bytes) override;
  std::vector<std::string> ReadAtEach(const std::string& path,
                                      const std::vector<Extent>& extents) override;
  void Write(const std::string& path, const std::string& bytes) override;
  void Append(const std::string& path, const std::string& bytes) override;
  bool WriteNew(const std::string& path, const std::string& bytes) override;
  void WriteAt(const std::string& path, uint64_t offset, std::string_view bytes) override;
  void Truncate(const std::string& path, uint64_t length) override;
  std::string CreationTarget(const std::string& path) override;
  void Remove(const std::string& path) override;
  void Rename(const std::string& from, const std::string& to) override;
  void MakeDirectory(const std::string& dir) override;
  void RemoveDirectory(const std::string& dir) override;
  void Sync(const std::string& path) override;
  std::unique_ptr<DirectoryLock> TryLockDirectory(const std::string& dir, LockMode mode,
                                                  LockHolder& holder) override;

 private:
  void RequireDirectoryOf(const std::string& path);
  // A new file at `path` (normal) needs its directory open for changes.
  void RequireNewEntryAllowed(const std::string& path, const std::string& shown);
  std::map<std::string, std::string> files_;
  std::set<std::string> directories_;
  std::set<std::string> readOnly_;
  // Each locked directory's holders: -1 a run, else how many readers.
  std::shared_ptr<std::map<std::string, int>> locks_;
};

}  // namespace vd
