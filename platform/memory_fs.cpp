// SPDX-License-Identifier: MIT
// The in-memory file system for tests and rehearsals.
#include "platform/memory_fs.h"

#include <algorithm>

#include "platform/failure.h"
#include "platform/paths.h"

namespace vd {

std::string NormalPath(const std::string& path) {
  std::string p = path;
  while (p.rfind("./", 0) == 0) p = p.substr(2);
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  return p.empty() ? "." : p;
}

namespace {

class MemoryLock : public DirectoryLock {
 public:
  MemoryLock(std::shared_ptr<std::map<std::string, int>> locks, std::string dir)
      : locks_(std::move(locks)), dir_(std::move(dir)) {}
  ~MemoryLock() override {
    int& holders = (*locks_)[dir_];
    if (holders <= 1) {
      locks_->erase(dir_);
    } else {
      --holders;
    }
  }

 private:
  std::shared_ptr<std::map<std::string, int>> locks_;
  std::string dir_;
};

}  // namespace

MemoryFs::MemoryFs()
    : directories_{".", "/"}, locks_(std::make_shared<std::map<std::string, int>>()) {}

void MemoryFs::AddDirectory(const std::string& dir) { directories_.insert(NormalPath(dir)); }

void MemoryFs::AddFile(const std::string& path, const std::string& bytes) {
  files_[NormalPath(path)] = bytes;
}

void MemoryFs::SetReadOnly(const std::string& path, bool readOnly) {
  if (readOnly) {
    readOnly_.insert(NormalPath(path));
  } else {
    readOnly_.erase(NormalPath(path));
  }
}

EntryKind MemoryFs::Kind(const std::string& path) {
  const std::string p = NormalPath(path);
  if (directories_.count(p) != 0) return EntryKind::kDirectory;
  return files_.count(p) != 0 ? EntryKind::kFile : EntryKind::kMissing;
}

std::vector<std::string> MemoryFs::List(const std::string& dir) {
  const std::string d = NormalPath(dir);
  if (directories_.count(d) == 0) Fail(FailureText::kPathNotFound, dir);
  std::vector<std::string> names;
  auto add = [&](const std::string& path) {
    if (path != d && DirectoryOf(path) == d) names.push_back(BaseName(path));
  };
  for (const auto& [path, bytes] : files_) add(path);
  for (const auto& path : directories_) add(path);
  return names;
}

const std::string& MemoryFs::Bytes(const std::string& path) {
  const std::string p = NormalPath(path);
  const auto found = files_.find(p);
  if (found != files_.end()) return found->second;
  RequireDirectoryOf(p);
  Fail(FailureText::kFileNotFound, path);
}

std::string MemoryFs::Read(const std::string& path) { return Bytes(path); }

uint64_t MemoryFs::Size(const std::string& path) { return Bytes(path).size(); }

std::string MemoryFs::ReadAt(const std::string& path, uint64_t offset, size_t length) {
  std::string bytes;
  ReadAtInto(path, offset, length, bytes);
  return bytes;
}

void MemoryFs::ReadAtInto(const std::string& path, uint64_t offset, size_t length,
                          std::string& bytes) {
  const std::string& file = Bytes(path);
  if (offset >= file.size()) {
    bytes.clear();
    return;
  }
  const size_t at = static_cast<size_t>(offset);
  bytes.assign(file, at, std::min(length, file.size() - at));
}

std::vector<std::string> MemoryFs::ReadAtEach(const std::string& path,
                                              const std::vector<Extent>& extents) {
  std::vector<std::string> pieces(extents.size());
  for (size_t i = 0; i < extents.size(); ++i) {
    ReadAtInto(path, extents[i].offset, extents[i].length, pieces[i]);
  }
  return pieces;
}

void MemoryFs::RequireDirectoryOf(const std::string& path) {
  if (directories_.count(DirectoryOf(path)) == 0) Fail(FailureText::kPathNotFound, path);
}

void MemoryFs::RequireNewEntryAllowed(const std::string& p, const std::string& shown) {
  if (files_.count(p) == 0 && readOnly_.count(DirectoryOf(p)) != 0) {
    Fail(FailureText::kPermissionDenied, shown);
  }
}

void MemoryFs::Write(const std::string& path, const std::string& bytes) {
  const std::string p = NormalPath(path);
  RequireDirectoryOf(p);
  if (readOnly_.count(p) != 0) Fail(FailureText::kPermissionDenied, path);
  RequireNewEntryAllowed(p, path);
  files_[p] = bytes;
}

bool MemoryFs::WriteNew(const std::string& path, const std::string& bytes) {
  const std::string p = NormalPath(path);
  RequireDirectoryOf(p);
  if (Kind(p) != EntryKind::kMissing) return false;
  RequireNewEntryAllowed(p, path);
  files_[p] = bytes;
  return true;
}

void MemoryFs::Append(const std::string& path, const std::string& bytes) {
  const std::string p = NormalPath(path);
  RequireDirectoryOf(p);
  if (readOnly_.count(p) != 0) Fail(FailureText::kPermissionDenied, path);
  RequireNewEntryAllowed(p, path);
  files_[p] += bytes;
}

void MemoryFs::WriteAt(const std::string& path, uint64_t offset, std::string_view bytes) {
  const std::string p = NormalPath(path);
  const auto found = files_.find(p);
  if (found == files_.end()) Fail(FailureText::kFileNotFound, path);
  if (readOnly_.count(p) != 0) Fail(FailureText::kPermissionDenied, path);
  std::string& file = found->second;
  if (file.size() < offset + bytes.size()) file.resize(offset + bytes.size(), '\0');
  file.replace(offset, bytes.size(), bytes);
}

void MemoryFs::Truncate(const std::string& path, uint64_t length) {
  const std::string p = NormalPath(path);
  const auto found = files_.find(p);
  if (found == files_.end()) Fail(FailureText::kFileNotFound, path);
  if (readOnly_.count(p) != 0) Fail(FailureText::kPermissionDenied, path);
  found->second.resize(length, '\0');
}

std::string MemoryFs::CreationTarget(const std::string& path) { return path; }

void MemoryFs::Remove(const std::string& path) {
  const std::string p = NormalPath(path);
  if (files_.count(p) == 0) Fail(FailureText::kFileNotFound, path);
  if (readOnly_.count(p) != 0 || readOnly_.count(DirectoryOf(p)) != 0) {
    Fail(FailureText::kPathFileAccessError, path);
  }
  files_.erase(p);
}

void MemoryFs::Rename(const std::string& from, const std::string& to) {
  const std::string f = NormalPath(from);
  const std::string t = NormalPath(to);
  if (files_.count(f) == 0) Fail(FailureText::kFileNotFound, from);
  RequireDirectoryOf(t);
  if (readOnly_.count(DirectoryOf(f)) != 0 || readOnly_.count(DirectoryOf(t)) != 0) {
    Fail(FailureText::kPermissionDenied, to);
  }
  files_[t] = files_[f];
  files_.erase(f);
}

void MemoryFs::MakeDirectory(const std::string& dir) {
  const std::string d = NormalPath(dir);
  RequireDirectoryOf(d);
  if (Kind(d) != EntryKind::kMissing) Fail(FailureText::kPathFileAccessError, dir);
  directories_.insert(d);
}

void MemoryFs::RemoveDirectory(const std::string& dir) {
  const std::string d = NormalPath(dir);
  if (directories_.count(d) == 0) Fail(FailureText::kPathNotFound, dir);
  if (!List(d).empty()) Fail(FailureText::kPathFileAccessError, dir);
  directories_.erase(d);
}

void MemoryFs::Sync(const std::string& path) {
  if (Kind(path) == EntryKind::kMissing) Fail(FailureText::kFileNotFound, path);
}

std::unique_ptr<DirectoryLock> MemoryFs::TryLockDirectory(const std::string& dir, LockMode mode,
                                                          LockHolder& holder) {
  const std::string d = NormalPath(dir);
  if (directories_.count(d) == 0) Fail(FailureText::kPathNotFound, dir);
  int& holders = (*locks_)[d];
  if (holders < 0 || (holders > 0 && mode == LockMode::kExclusive)) {
    holder = holders < 0 ? LockHolder::kRun : LockHolder::kReaders;
    return nullptr;
  }
  holders = mode == LockMode::kExclusive ? -1 : holders + 1;
  return std::make_unique<MemoryLock>(locks_, d);
}

}  // namespace vd
