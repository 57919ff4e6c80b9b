// SPDX-License-Identifier: MIT
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <string>
#include <system_error>
#include <thread>

#include "platform/dir_listing.h"
#include "platform/failure.h"
#include "platform/fs.h"
#include "platform/host_error.h"
#include "platform/link_guard.h"
#include "platform/paths.h"
#include "platform/run_as_owner.h"

// Game files and directories on a 32-bit host may lie beyond 2 GiB or carry inode numbers past
// 32 bits; the build asks for large-file offsets so that stat and readdir can report them.
static_assert(sizeof(off_t) >= 8 && sizeof(ino_t) >= 8, "build with _FILE_OFFSET_BITS=64");

namespace vd {

namespace {

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int Get() const { return fd_; }
  int Release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }

  // Closes a file that was written: a failed close may have lost data, so it is a failure.
  void CloseWritten(const std::string& path) {
    const int fd = fd_;
    fd_ = -1;
    // The descriptor is gone even when close reports EINTR; only the report matters.
    if (close(fd) != 0) Fail(ErrorText(errno), path);
  }

 private:
  int fd_;
};

class PosixLock : public DirectoryLock {
 public:
  explicit PosixLock(int fd) : fd_(fd) {}
  ~PosixLock() override { close(fd_); }

 private:
  int fd_;
};

// Up to `length` bytes at `offset` into `bytes`, fewer at the end of the file.
void ReadInto(const Descriptor& fd, const std::string& path, uint64_t offset, size_t length,
              std::string& bytes) {
  bytes.resize(length);
  size_t have = 0;
  while (have < length) {
    const ssize_t n =
        pread(fd.Get(), bytes.data() + have, length - have, static_cast<off_t>(offset + have));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) Fail(ErrorText(errno), path);
    if (n == 0) break;
    have += static_cast<size_t>(n);
  }
  bytes.resize(have);
}

std::string ReadFrom(const Descriptor& fd, const std::string& path, uint64_t offset,
                     size_t length) {
  std::string bytes;
  ReadInto(fd, path, offset, length, bytes);
  return bytes;
}

// Bytes written through one descriptor in one call from which their write-back is started at
// once, so that the sync which follows a large write finds most of it on its way to the disk
// already instead of starting all of it then. Below this a sync has little to wait for.
constexpr size_t kStartWriteBack = 64 << 10;

// Starts writing [offset, offset + length) of the file to the disk without waiting for it. Only
// a hint: the sync that makes the bytes durable still follows, and reports what goes wrong.
void StartWriteBack(const Descriptor& fd, uint64_t offset, uint64_t length) {
#if defined(__linux__)
  (void)sync_file_range(fd.Get(), static_cast<off_t>(offset), static_cast<off_t>(length),
                        SYNC_FILE_RANGE_WRITE);
#else
  (void)fd;
  (void)offset;
  (void)length;
#endif
}

void WriteTo(const Descriptor& fd, const std::string& path, uint64_t offset,
             std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = pwrite(fd.Get(), bytes.data() + done, bytes.size() - done,
                             static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) Fail(ErrorText(errno), path);
    done += static_cast<size_t>(n);
  }
}

// A removed file this large is freed on a thread of its own (see PosixFs::Remove).
constexpr off_t kFreeAside = 1 << 20;

class PosixFs : public Fs {
 public:
  ~PosixFs() override { WaitForFreedSpace(); }

  EntryKind Kind(const std::string& path) override {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) {
      // Only a name that is not there is missing; any other failure is reported as it is.
      if (errno == ENOENT || errno == ENOTDIR) return EntryKind::kMissing;
      Fail(ErrorText(errno), path);
    }
    return S_ISDIR(info.st_mode) ? EntryKind::kDirectory : EntryKind::kFile;
  }

  std::vector<std::string> List(const std::string& dir) override {
    DIR* handle = opendir(dir.c_str());
    if (handle == nullptr)
      Fail(errno == ENOENT ? FailureText::kPathNotFound : ErrorText(errno), dir);
    return ReadDirectory(handle, dir);
  }

  std::string Read(const std::string& path) override {
    const Descriptor fd(OpenRegular(path, O_RDONLY));
    // Read straight into a string of the file's size: large game files are read once, whole.
    struct stat info {};
    const size_t expected =
        fstat(fd.Get(), &info) == 0 && info.st_size > 0 ? static_cast<size_t>(info.st_size) : 0;
    std::string bytes(expected + 1, '\0');
    size_t have = 0;
    for (;;) {
      if (have == bytes.size()) bytes.resize(2 * bytes.size());
      const ssize_t n = read(fd.Get(), bytes.data() + have, bytes.size() - have);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) Fail(ErrorText(errno), path);
      if (n == 0) break;
      have += static_cast<size_t>(n);
    }
    bytes.resize(have);
    return bytes;
  }

  uint64_t Size(const std::string& path) override {
    const Descriptor fd(OpenRegular(path, O_RDONLY));
    struct stat info {};
    if (fstat(fd.Get(), &info) != 0) Fail(ErrorText(errno), path);
    return static_cast<uint64_t>(info.st_size);
  }

  std::string ReadAt(const std::string& path, uint64_t offset, size_t length) override {
    const Descriptor fd(OpenRegular(path, O_RDONLY));
    return ReadFrom(fd, path, offset, length);
  }

  void ReadAtInto(const std::string& path, uint64_t offset, size_t length,
                  std::string& bytes) override {
    const Descriptor fd(OpenRegular(path, O_RDONLY));
    ReadInto(fd, path, offset, length, bytes);
  }

  std::vector<std::string> ReadAtEach(const std::string& path,
                                      const std::vector<Extent>& extents) override {
    const Descriptor fd(OpenRegular(path, O_RDONLY));
    std::vector<std::string> pieces;
    pieces.reserve(extents.size());
    for (const Extent& extent : extents) {
      pieces.push_back(ReadFrom(fd, path, extent.offset, extent.length));
    }
    return pieces;
  }

  void Write(const std::string& path, const std::string& bytes) override {
    WaitForFreedSpace();
    WriteWith(path, bytes, O_WRONLY | O_CREAT, true);
  }

  bool WriteNew(const std::string& path, const std::string& bytes) override {
    WaitForFreedSpace();
    // O_EXCL: an existing name, a dangling link included, is refused by the kernel itself.
    const int fd = OpenGuarded(path, O_WRONLY | O_CREAT | O_EXCL);
    if (fd < 0) return false;
    Descriptor file(fd);
    try {
      WriteTo(file, path, 0, bytes);
      file.CloseWritten(path);
    } catch (const Failure&) {
      // Made here, so taken away again: a file cut short is no use to anyone.
      RemoveName(path);
      throw;
    }
    return true;
  }

  void Append(const std::string& path, const std::string& bytes) override {
    WaitForFreedSpace();
    WriteWith(path, bytes, O_WRONLY | O_CREAT | O_APPEND, false);
  }

  void WriteAt(const std::string& path, uint64_t offset, std::string_view bytes) override {
    WaitForFreedSpace();
    Descriptor fd(OpenRegular(path, O_WRONLY));
    WriteTo(fd, path, offset, bytes);
    if (bytes.size() >= kStartWriteBack) StartWriteBack(fd, offset, bytes.size());
    fd.CloseWritten(path);
  }

  void WriteAtEach(const std::string& path, const std::vector<Piece>& pieces) override {
    WaitForFreedSpace();
    Descriptor fd(OpenRegular(path, O_WRONLY));
    uint64_t first = UINT64_MAX;
    uint64_t end = 0;
    uint64_t written = 0;
    for (const Piece& piece : pieces) {
      WriteTo(fd, path, piece.offset, piece.bytes);
      first = std::min(first, piece.offset);
      end = std::max(end, piece.offset + piece.bytes.size());
      written += piece.bytes.size();
    }
    if (written >= kStartWriteBack) StartWriteBack(fd, first, end - first);
    fd.CloseWritten(path);
  }

  void Truncate(const std::string& path, uint64_t length) override {
    WaitForFreedSpace();
    Descriptor fd(OpenRegular(path, O_WRONLY));
    while (ftruncate(fd.Get(), static_cast<off_t>(length)) != 0) {
      if (errno != EINTR) Fail(ErrorText(errno), path);
    }
    fd.CloseWritten(path);
  }

  std::string CreationTarget(const std::string& path) override {
    std::string target = path;
    // As many links as the kernel follows before it gives up with ELOOP.
    for (int hop = 0; hop < 40; ++hop) {
      struct stat info {};
      if (lstat(target.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return target;
      std::string link(static_cast<size_t>(info.st_size > 0 ? info.st_size : 255) + 1, '\0');
      const ssize_t n = readlink(target.c_str(), link.data(), link.size());
      if (n < 0 || static_cast<size_t>(n) >= link.size()) return target;
      link.resize(static_cast<size_t>(n));
      const std::string dir = DirectoryOf(target);
      target = link[0] == '/' || dir == "." ? link : dir + "/" + link;
    }
    return target;
  }

  // Unlinking a large file (the journal of a month) frees its blocks and its cached pages
  // before it returns, and on a file system that discards freed blocks it waits for the device
  // as well. The name goes here; the blocks are freed on a thread of their own, by closing a
  // descriptor held across the unlink, while the run goes on. Every later call that needs
  // space waits for them first, so a full disk that a removal should relieve is relieved.
  void Remove(const std::string& path) override {
    WaitForFreedSpace();
    const GuardedName at = OpenParentGuarded(path);
    const Descriptor dir(at.dirFd);
    const int held = HoldLargeFile(dir, at.name);
    if (unlinkat(dir.Get(), at.name.c_str(), 0) != 0) {
      const int error = errno;
      if (held >= 0) close(held);
      Fail(ErrorText(error, true), path);
    }
    if (held < 0) return;
    try {
      freeing_ = std::thread([held] { close(held); });
    } catch (const std::system_error&) {
      close(held);  // no thread to be had: freed here, as without one
    }
  }

  void Rename(const std::string& from, const std::string& to) override {
    WaitForFreedSpace();
    const GuardedName source = OpenParentGuarded(from);
    const Descriptor sourceDir(source.dirFd);
    const GuardedName target = OpenParentGuarded(to);
    const Descriptor targetDir(target.dirFd);
    if (renameat(sourceDir.Get(), source.name.c_str(), targetDir.Get(), target.name.c_str()) != 0)
      Fail(ErrorText(errno), to);
  }

  void MakeDirectory(const std::string& dir) override {
    WaitForFreedSpace();
    const GuardedName at = OpenParentGuarded(dir);
    const Descriptor parent(at.dirFd);
    if (mkdirat(parent.Get(), at.name.c_str(), 0777) == 0) return;
    // As on DOS, a name that is taken already cannot become a directory.
    if (errno == EEXIST) Fail(FailureText::kPathFileAccessError, dir);
    Fail(errno == ENOENT ? FailureText::kPathNotFound : ErrorText(errno), dir);
  }

  void RemoveDirectory(const std::string& dir) override {
    const GuardedName at = OpenParentGuarded(dir);
    const Descriptor parent(at.dirFd);
    if (unlinkat(parent.Get(), at.name.c_str(), AT_REMOVEDIR) == 0) return;
    if (errno == ENOTEMPTY || errno == EEXIST) Fail(FailureText::kPathFileAccessError, dir);
    Fail(errno == ENOENT ? FailureText::kPathNotFound : ErrorText(errno, true), dir);
  }

  void Sync(const std::string& path) override {
    const Descriptor fd(OpenChecked(path, O_RDONLY, true));
    if (fsync(fd.Get()) != 0 && errno != EINVAL) Fail(ErrorText(errno), path);
  }

  void CheckWritePath(const std::string& path) override { ::vd::CheckWritePath(path); }

  bool IsLink(const std::string& path) override {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
  }

  bool IsSpecialFile(const std::string& path) override {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode) &&
           !S_ISLNK(info.st_mode);
  }

  void RunAsOwnerOf(const std::string& dir) override { BecomeOwnerOf(dir); }

  bool MayChange(const std::string& path) override {
    if (access(path.c_str(), W_OK) == 0) return true;
    return errno != EACCES && errno != EROFS && errno != EPERM;
  }

  std::optional<uint64_t> FreeSpace(const std::string& dir) override {
    WaitForFreedSpace();
    struct statvfs info {};
    if (statvfs(dir.c_str(), &info) != 0) return std::nullopt;
    return static_cast<uint64_t>(info.f_bavail) * static_cast<uint64_t>(info.f_frsize);
  }

  std::string Identity(const std::string& path) override {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) return {};
    return std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino);
  }

  std::unique_ptr<DirectoryLock> TryLockDirectory(const std::string& dir, LockMode mode,
                                                  LockHolder& holder) override {
    // flock: readers share the lock, a run holds it alone; it lives on the directory's own
    // open file, so no lock file is left behind.
    auto lock = FlockDirectory(dir, mode == LockMode::kExclusive ? LOCK_EX : LOCK_SH);
    if (lock != nullptr || mode == LockMode::kShared) {
      holder = LockHolder::kRun;
      return lock;
    }
    // A shared lock can be had exactly when no run holds the exclusive one: readers only.
    holder = FlockDirectory(dir, LOCK_SH) != nullptr ? LockHolder::kReaders : LockHolder::kRun;
    return nullptr;
  }

 private:
  // The lock `operation` on a new descriptor of `dir`; null when it is held in a way that
  // conflicts.
  std::unique_ptr<DirectoryLock> FlockDirectory(const std::string& dir, int operation) {
    const int fd = OpenGuarded(dir, O_RDONLY | O_DIRECTORY | O_NONBLOCK);
    if (flock(fd, operation | LOCK_NB) == 0) return std::make_unique<PosixLock>(fd);
    const int error = errno;
    close(fd);
    if (error == EWOULDBLOCK || error == EAGAIN) return nullptr;
    throw LockFailure(error, ShownDirectory(dir));
  }

  // A descriptor that keeps the regular file `path` names (not what a link names) when it is
  // large enough to be freed aside, else -1. It opens nothing: a FIFO or a device is not woken.
  static int HoldLargeFile(const Descriptor& dir, const std::string& name) {
#if defined(O_PATH)
    const int fd = openat(dir.Get(), name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat info {};
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size >= kFreeAside) return fd;
    close(fd);
#else
    (void)dir;
    (void)name;
#endif
    return -1;
  }

  void WaitForFreedSpace() {
    if (freeing_.joinable()) freeing_.join();
  }

  // Removes a name this run made, whatever stopped its writing.
  static void RemoveName(const std::string& path) {
    try {
      const GuardedName at = OpenParentGuarded(path);
      const Descriptor dir(at.dirFd);
      unlinkat(dir.Get(), at.name.c_str(), 0);
    } catch (const Failure&) {
    }
  }

  [[noreturn]] static void FailNotAFile(const std::string& path) {
    Fail(FailureText::kPathFileAccessError, path);
  }

  // Opens what must be a regular file after symlinks (or, for `directoryToo`, a directory),
  // through the links and hard links link_guard.h allows only. A FIFO or a device would block
  // the run or swallow its bytes, so the open does not wait for one and refuses it before any
  // byte moves; then the descriptor blocks as usual.
  static int OpenChecked(const std::string& path, int flags, bool directoryToo) {
    const int fd = OpenGuarded(path, flags | O_NONBLOCK);
    Descriptor guard(fd);
    struct stat info {};
    if (fstat(fd, &info) != 0) Fail(ErrorText(errno), path);
    if (!S_ISREG(info.st_mode) && !(directoryToo && S_ISDIR(info.st_mode))) FailNotAFile(path);
    const int status = fcntl(fd, F_GETFL);
    if (status < 0 || fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0) Fail(ErrorText(errno), path);
    return guard.Release();
  }

  static int OpenRegular(const std::string& path, int flags) {
    return OpenChecked(path, flags, false);
  }

  // `empty`: the file is emptied first, only once it is known to be a regular file.
  void WriteWith(const std::string& path, const std::string& bytes, int flags, bool empty) {
    Descriptor fd(OpenRegular(path, flags));
    if (empty && ftruncate(fd.Get(), 0) != 0) Fail(ErrorText(errno), path);
    size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = write(fd.Get(), bytes.data() + done, bytes.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) Fail(ErrorText(errno), path);
      done += static_cast<size_t>(n);
    }
    if (bytes.size() >= kStartWriteBack) {
      // The bytes end where the descriptor now stands, appended or not.
      const off_t end = lseek(fd.Get(), 0, SEEK_CUR);
      if (end >= static_cast<off_t>(bytes.size())) {
        StartWriteBack(fd, static_cast<uint64_t>(end) - bytes.size(), bytes.size());
      }
    }
    fd.CloseWritten(path);
  }

  // The removed file whose blocks are being freed, if any.
  std::thread freeing_;
};

}  // namespace

std::unique_ptr<Fs> MakePosixFs() { return std::make_unique<PosixFs>(); }

}  // namespace vd
