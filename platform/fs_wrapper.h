// SPDX-License-Identifier: MIT
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fs.h"

namespace vd {

// An Fs that passes every call on to another, unchanged: the base of a file system that
// watches or changes some calls (a fault injector, a test's log) and overrides only those.
// Every call is forwarded, the piecewise ones too, so a wrapper never falls back to Fs's
// whole-file defaults behind its target's back.
class FsWrapper : public Fs {
 public:
  // The wrapper keeps only a reference, so the target must outlive it and is not destroyed with
  // it.
  explicit FsWrapper(Fs& target) : target_(target) {}

  // Hands out a mutable target even from a const wrapper. Calls made through it go straight to the
  // target and bypass whatever a derived class overrides.
  Fs& Target() const { return target_; }

  EntryKind Kind(const std::string& path) override { return target_.Kind(path); }
  std::vector<std::string> List(const std::string& dir) override { return target_.List(dir); }
  std::string Read(const std::string& path) override { return target_.Read(path); }
  // Asks the target directly instead of going through this object's Read, so a derived class that
  // alters Read must override Size and the ReadAt family too if they are to agree.
  uint64_t Size(const std::string& path) override { return target_.Size(path); }
  std::string ReadAt(const std::string& path, uint64_t offset, size_t length) override {
    return target_.ReadAt(path, offset, length);
  }
  // The caller's string itself is passed down, so a target that reuses its storage can still do
  // so.
  void ReadAtInto(const std::string& path, uint64_t offset, size_t length,
                  std::string& bytes) override {
    target_.ReadAtInto(path, offset, length, bytes);
  }
  void Write(const std::string& path, const std::string& bytes) override {
    target_.Write(path, bytes);
  }
  void Append(const std::string& path, const std::string& bytes) override {
    target_.Append(path, bytes);
  }
  // The result has to travel back: false tells the caller that the name was taken and nothing was
  // written.
  bool WriteNew(const std::string& path, const std::string& bytes) override {
    return target_.WriteNew(path, bytes);
  }
  void WriteAt(const std::string& path, uint64_t offset, std::string_view bytes) override {
    target_.WriteAt(path, offset, bytes);
  }
  // Three pieces reach the target as one WriteAtEach call, and a derived class's WriteAt override
  // sees none of them. A wrapper that counts or fails single writes must therefore override this
  // as well, as FaultyFs does.
  void WriteAtEach(const std::string& path, const std::vector<Piece>& pieces) override {
    target_.WriteAtEach(path, pieces);
  }
  std::vector<std::string> ReadAtEach(const std::string& path,
                                      const std::vector<Extent>& extents) override {
    return target_.ReadAtEach(path, extents);
  }
  void Truncate(const std::string& path, uint64_t length) override {
    target_.Truncate(path, length);
  }
  std::string CreationTarget(const std::string& path) override {
    return target_.CreationTarget(path);
  }
  void Remove(const std::string& path) override { target_.Remove(path); }
  void Rename(const std::string& from, const std::string& to) override { target_.Rename(from, to); }
  void MakeDirectory(const std::string& dir) override { target_.MakeDirectory(dir); }
  void RemoveDirectory(const std::string& dir) override { target_.RemoveDirectory(dir); }
  void Sync(const std::string& path) override { target_.Sync(path); }
  // The target fills in `holder` through the reference, and the lock, or null, passes to the
  // caller; the wrapper keeps no hold on it.
  std::unique_ptr<DirectoryLock> TryLockDirectory(const std::string& dir, LockMode mode,
                                                  LockHolder& holder) override {
    return target_.TryLockDirectory(dir, mode, holder);
  }
  std::string Identity(const std::string& path) override { return target_.Identity(path); }
  // Fs's own version accepts every path, so without this forward a write the target would refuse
  // would pass the check.
  void CheckWritePath(const std::string& path) override { target_.CheckWritePath(path); }
  bool IsLink(const std::string& path) override { return target_.IsLink(path); }
  bool IsSpecialFile(const std::string& path) override { return target_.IsSpecialFile(path); }
  void RunAsOwnerOf(const std::string& dir) override { target_.RunAsOwnerOf(dir); }
  bool MayChange(const std::string& path) override { return target_.MayChange(path); }
  // An empty optional (cannot tell) stays distinct from zero bytes left.
  std::optional<uint64_t> FreeSpace(const std::string& dir) override {
    return target_.FreeSpace(dir);
  }

 private:
  Fs& target_;
};

}  // namespace vd
