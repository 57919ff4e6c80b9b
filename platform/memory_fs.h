#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/fs.h"

namespace vd {

// An in-memory file system for tests. Paths are kept as given (normalised only by dropping a
// leading "./"); the root directory "." and "/" always exist.
class MemoryFs : public Fs {
 public:
  MemoryFs();

  void AddDirectory(const std::string& dir);
  void AddFile(const std::string& path, const std::string& bytes);
  void SetReadOnly(const std::string& path, bool readOnly);
  const std::map<std::string, std::string>& Files() const { return files_; }

  EntryKind Kind(const std::string& path) override;
  std::vector<std::string> List(const std::string& dir) override;
  std::string Read(const std::string& path) override;
  void Write(const std::string& path, const std::string& bytes) override;
  void Append(const std::string& path, const std::string& bytes) override;
  void Remove(const std::string& path) override;
  void Rename(const std::string& from, const std::string& to) override;
  void MakeDirectory(const std::string& dir) override;
  void RemoveDirectory(const std::string& dir) override;
  void Sync(const std::string& path) override;
  std::unique_ptr<DirectoryLock> LockDirectory(const std::string& dir) override;

 private:
  void RequireDirectoryOf(const std::string& path);
  std::map<std::string, std::string> files_;
  std::set<std::string> directories_;
  std::set<std::string> readOnly_;
  std::shared_ptr<std::set<std::string>> locks_;
};

// Wraps another Fs and injects a fault at the n-th changing operation (Write, Append, Remove,
// Rename, MakeDirectory, RemoveDirectory; 1-based). kFail makes that operation fail with `text` and
// lets later ones through; kStop makes it and every later operation, reads included, throw
// SimulatedCrash without any effect, as if the machine had stopped there.
struct SimulatedCrash {};

class FaultyFs : public Fs {
 public:
  enum class Mode { kFail, kStop };
  FaultyFs(Fs& inner, long failAt, Mode mode, std::string text = "Disk full");

  long ChangesSeen() const { return changes_; }

  EntryKind Kind(const std::string& path) override;
  std::vector<std::string> List(const std::string& dir) override;
  std::string Read(const std::string& path) override;
  void Write(const std::string& path, const std::string& bytes) override;
  void Append(const std::string& path, const std::string& bytes) override;
  void Remove(const std::string& path) override;
  void Rename(const std::string& from, const std::string& to) override;
  void MakeDirectory(const std::string& dir) override;
  void RemoveDirectory(const std::string& dir) override;
  void Sync(const std::string& path) override;
  std::unique_ptr<DirectoryLock> LockDirectory(const std::string& dir) override;

 private:
  void CheckStopped() const;
  void CountChange();
  Fs& inner_;
  long failAt_;
  Mode mode_;
  std::string text_;
  long changes_ = 0;
  bool stopped_ = false;
};

}  // namespace vd
