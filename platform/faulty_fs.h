// SPDX-License-Identifier: MIT
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/failure.h"
#include "platform/fs_wrapper.h"

namespace vd {

// Wraps another Fs and injects a fault at the n-th step (1-based).
//  kFail: the n-th changing operation (Write, WriteAt, Truncate, Append, Remove, Rename,
//    MakeDirectory, RemoveDirectory) fails with `text`; later ones go through.
//  kStop: the n-th changing operation and every later operation, reads included, throw
//    SimulatedCrash without any effect, as if the machine had stopped there.
//  kPowerLoss: like kStop, but Sync calls count as steps too, and the wrapper remembers what
//    each file held when it was last synced, so that PowerCut can then put the inner file
//    system into the state a machine that lost power there may find on its disk.
//  kSyncFail: the n-th Sync fails with `text` (and makes nothing durable); everything else goes
//    through, with the same durability bookkeeping as kPowerLoss.
struct SimulatedCrash {};

class FaultyFs : public FsWrapper {
 public:
  enum class Mode { kFail, kStop, kPowerLoss, kSyncFail };
  FaultyFs(Fs& inner, long failAt, Mode mode, FailureText text = FailureText::kDiskFull);

  long ChangesSeen() const { return changes_; }
  long SyncsSeen() const { return syncs_; }
  bool Stopped() const { return stopped_; }

  // The files whose entry or bytes on the disk may differ from what the run last saw, because
  // the change has not been synced. Each can independently be lost or kept by a power cut.
  std::vector<std::string> Unsynced() const;
  // Puts `target` (the inner file system, or a copy of it) into the state after a power cut:
  // Unsynced()[i] loses its unsynced changes when bit i of `lost` is set, and keeps them
  // otherwise. A file whose creation survives but whose bytes were never synced is empty.
  void PowerCut(Fs& target, unsigned long lost) const;

  EntryKind Kind(const std::string& path) override;
  std::vector<std::string> List(const std::string& dir) override;
  std::string Read(const std::string& path) override;
  uint64_t Size(const std::string& path) override;
  std::string ReadAt(const std::string& path, uint64_t offset, size_t length) override;
  void ReadAtInto(const std::string& path, uint64_t offset, size_t length,
                  std::string& bytes) override;
  std::vector<std::string> ReadAtEach(const std::string& path,
                                      const std::vector<Extent>& extents) override;
  void Write(const std::string& path, const std::string& bytes) override;
  void Append(const std::string& path, const std::string& bytes) override;
  bool WriteNew(const std::string& path, const std::string& bytes) override;
  void WriteAt(const std::string& path, uint64_t offset, std::string_view bytes) override;
  // Each piece is one changing operation, as that many WriteAt calls.
  void WriteAtEach(const std::string& path, const std::vector<Piece>& pieces) override;
  void Truncate(const std::string& path, uint64_t length) override;
  std::string CreationTarget(const std::string& path) override;
  void Remove(const std::string& path) override;
  void Rename(const std::string& from, const std::string& to) override;
  void MakeDirectory(const std::string& dir) override;
  void RemoveDirectory(const std::string& dir) override;
  void Sync(const std::string& path) override;
  std::unique_ptr<DirectoryLock> TryLockDirectory(const std::string& dir, LockMode mode,
                                                  LockHolder& holder) override;
  std::string Identity(const std::string& path) override;
  void CheckWritePath(const std::string& path) override;
  bool IsLink(const std::string& path) override;
  bool IsSpecialFile(const std::string& path) override;

 private:
  // What a file is on the disk as far as syncs made it durable.
  struct Durable {
    bool entry = false;  // its name is in the directory
    std::string bytes;   // its bytes
  };
  bool Tracking() const { return mode_ == Mode::kPowerLoss || mode_ == Mode::kSyncFail; }
  void CheckStopped() const;
  void CountChange();
  void CountStep();
  // Records the durable state of a file before its first change.
  void Track(const std::string& path);
  long failAt_;
  Mode mode_;
  FailureText text_;
  long changes_ = 0;
  long syncs_ = 0;
  bool stopped_ = false;
  std::map<std::string, Durable> durable_;
};

}  // namespace vd
