// SPDX-License-Identifier: MIT
// The fault-injecting file system for tests: failures, stops and power cuts at the n-th step.
#include "platform/faulty_fs.h"

#include "platform/memory_fs.h"
#include "platform/paths.h"

namespace vd {

FaultyFs::FaultyFs(Fs& inner, long failAt, Mode mode, FailureText text)
    : FsWrapper(inner), failAt_(failAt), mode_(mode), text_(text) {}

void FaultyFs::CheckStopped() const {
  if (stopped_) throw SimulatedCrash{};
}

void FaultyFs::CountStep() {
  CheckStopped();
  if (++changes_ != failAt_) return;
  if (mode_ == Mode::kStop || mode_ == Mode::kPowerLoss) {
    stopped_ = true;
    throw SimulatedCrash{};
  }
  Fail(text_, "injected fault");
}

void FaultyFs::CountChange() {
  if (mode_ == Mode::kSyncFail) {
    CheckStopped();
    return;
  }
  CountStep();
}

void FaultyFs::Track(const std::string& path) {
  if (!Tracking()) return;
  const std::string p = NormalPath(path);
  if (durable_.count(p) != 0) return;
  Durable before;
  before.entry = Target().Kind(p) == EntryKind::kFile;
  if (before.entry) before.bytes = Target().Read(p);
  durable_.emplace(p, std::move(before));
}

std::vector<std::string> FaultyFs::Unsynced() const {
  std::vector<std::string> paths;
  for (const auto& [path, durable] : durable_) {
    const bool exists = Target().Kind(path) == EntryKind::kFile;
    if (exists != durable.entry || (exists && Target().Read(path) != durable.bytes)) {
      paths.push_back(path);
    }
  }
  return paths;
}

void FaultyFs::PowerCut(Fs& target, unsigned long lost) const {
  const std::vector<std::string> paths = Unsynced();
  for (size_t i = 0; i < paths.size(); ++i) {
    if ((lost >> i & 1u) == 0) continue;
    const Durable& durable = durable_.at(paths[i]);
    if (durable.entry) {
      target.Write(paths[i], durable.bytes);
    } else if (target.Kind(paths[i]) == EntryKind::kFile) {
      target.Remove(paths[i]);
    }
  }
}

EntryKind FaultyFs::Kind(const std::string& path) {
  CheckStopped();
  return Target().Kind(path);
}

std::vector<std::string> FaultyFs::List(const std::string& dir) {
  CheckStopped();
  return Target().List(dir);
}

std::string FaultyFs::Read(const std::string& path) {
  CheckStopped();
  return Target().Read(path);
}

uint64_t FaultyFs::Size(const std::string& path) {
  CheckStopped();
  return Target().Size(path);
}

std::string FaultyFs::ReadAt(const std::string& path, uint64_t offset, size_t length) {
  CheckStopped();
  return Target().ReadAt(path, offset, length);
}

void FaultyFs::ReadAtInto(const std::string& path, uint64_t offset, size_t length,
                          std::string& bytes) {
  CheckStopped();
  Target().ReadAtInto(path, offset, length, bytes);
}

std::vector<std::string> FaultyFs::ReadAtEach(const std::string& path,
                                              const std::vector<Extent>& extents) {
  CheckStopped();
  return Target().ReadAtEach(path, extents);
}

void FaultyFs::Write(const std::string& path, const std::string& bytes) {
  CountChange();
  Track(path);
  Target().Write(path, bytes);
}

bool FaultyFs::WriteNew(const std::string& path, const std::string& bytes) {
  CountChange();
  Track(path);
  return Target().WriteNew(path, bytes);
}

void FaultyFs::Append(const std::string& path, const std::string& bytes) {
  CountChange();
  Track(path);
  Target().Append(path, bytes);
}

void FaultyFs::WriteAt(const std::string& path, uint64_t offset, std::string_view bytes) {
  CountChange();
  Track(path);
  Target().WriteAt(path, offset, bytes);
}

void FaultyFs::WriteAtEach(const std::string& path, const std::vector<Piece>& pieces) {
  for (const Piece& piece : pieces) WriteAt(path, piece.offset, piece.bytes);
}

void FaultyFs::Truncate(const std::string& path, uint64_t length) {
  CountChange();
  Track(path);
  Target().Truncate(path, length);
}

std::string FaultyFs::CreationTarget(const std::string& path) {
  CheckStopped();
  return Target().CreationTarget(path);
}

void FaultyFs::Remove(const std::string& path) {
  CountChange();
  Track(path);
  Target().Remove(path);
}

void FaultyFs::Rename(const std::string& from, const std::string& to) {
  CountChange();
  Track(from);
  Track(to);
  Target().Rename(from, to);
}

void FaultyFs::MakeDirectory(const std::string& dir) {
  CountChange();
  Target().MakeDirectory(dir);
}

void FaultyFs::RemoveDirectory(const std::string& dir) {
  CountChange();
  Target().RemoveDirectory(dir);
}

void FaultyFs::Sync(const std::string& path) {
  if (mode_ == Mode::kPowerLoss) CountStep();
  if (mode_ == Mode::kSyncFail) {
    CheckStopped();
    if (++syncs_ == failAt_) Fail(text_, "injected fault");
  }
  CheckStopped();
  Target().Sync(path);
  if (!Tracking()) return;
  const std::string p = NormalPath(path);
  if (Target().Kind(p) == EntryKind::kDirectory) {
    // The directory's entries become durable; a file that was never synced is there, empty.
    for (auto& [file, durable] : durable_) {
      if (DirectoryOf(file) != p) continue;
      const bool exists = Target().Kind(file) == EntryKind::kFile;
      if (!exists) durable.bytes.clear();
      durable.entry = exists;
    }
  } else {
    const auto found = durable_.find(p);
    if (found != durable_.end()) found->second.bytes = Target().Read(p);
  }
}

std::unique_ptr<DirectoryLock> FaultyFs::TryLockDirectory(const std::string& dir, LockMode mode,
                                                          LockHolder& holder) {
  CheckStopped();
  return Target().TryLockDirectory(dir, mode, holder);
}

std::string FaultyFs::Identity(const std::string& path) {
  CheckStopped();
  return Target().Identity(path);
}

void FaultyFs::CheckWritePath(const std::string& path) {
  CheckStopped();
  Target().CheckWritePath(path);
}

bool FaultyFs::IsLink(const std::string& path) {
  CheckStopped();
  return Target().IsLink(path);
}

bool FaultyFs::IsSpecialFile(const std::string& path) {
  CheckStopped();
  return Target().IsSpecialFile(path);
}

}  // namespace vd
