// SPDX-License-Identifier: MIT
// The guarded walk to a host file: trusted links only, nothing created through a link, one
// hard link for a file written.
#include "platform/link_guard.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <deque>
#include <string_view>
#include <utility>

#include "platform/failure.h"
#include "platform/host_error.h"

namespace vd {

namespace {

// As many links as the kernel follows in one path before it gives up with ELOOP; and as many
// times a name that changes while it is looked at is looked at again.
constexpr int kMostLinks = 40;

// A directory is held open only to walk on from it: O_PATH needs no read permission, only the
// search permission a path needs anyway.
#if defined(O_PATH)
constexpr int kWalkFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;
#else
constexpr int kWalkFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
#endif

class Held {
 public:
  Held() = default;
  ~Held() { Reset(-1); }
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;
  int Get() const { return fd_; }
  void Reset(int fd) {
    if (fd_ >= 0) close(fd_);
    fd_ = fd;
  }
  int Release() { return std::exchange(fd_, -1); }

 private:
  int fd_ = -1;
};

int OpenAt(int dir, const std::string& name, int flags, mode_t mode = 0) {
  for (;;) {
    const int fd = openat(dir, name.c_str(), flags | O_CLOEXEC, mode);
    if (fd >= 0 || errno != EINTR) return fd;
  }
}

// The names of a path, empty ones and "." left out.
std::deque<std::string> Names(std::string_view path) {
  std::deque<std::string> names;
  size_t at = 0;
  while (at <= path.size()) {
    size_t end = path.find('/', at);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view name = path.substr(at, end - at);
    if (!name.empty() && name != ".") names.emplace_back(name);
    at = end + 1;
  }
  return names;
}

[[noreturn]] void Refuse(const std::string& path) { Fail(FailureText::kPermissionDenied, path); }

// The walk along a path, one name at a time, each looked up in the directory held open.
class Walk {
 public:
  explicit Walk(const std::string& path) : path_(path), rest_(Names(path)) {
    Restart(path);
    if (rest_.empty()) rest_.emplace_back(".");
  }

  int Directory() const { return dir_.Get(); }
  int ReleaseDirectory() { return dir_.Release(); }

  // Walks every name but the last: the last name, in Directory().
  const std::string& ToLast() {
    while (rest_.size() > 1) {
      const std::string name = std::move(rest_.front());
      rest_.pop_front();
      Descend(name);
    }
    return rest_.front();
  }

  // The last name is the trusted link `info` describes: its target's names are walked instead,
  // from the directory that holds the link.
  void FollowLast(const struct stat& info) {
    const std::string name = std::move(rest_.front());
    rest_.pop_front();
    Enter(name, info);
    if (rest_.empty()) rest_.emplace_back(".");
  }

 private:
  void Restart(std::string_view from) {
    const bool absolute = !from.empty() && from[0] == '/';
    dir_.Reset(OpenAt(AT_FDCWD, absolute ? "/" : ".", kWalkFlags));
    if (dir_.Get() < 0) Fail(ErrorText(errno), path_);
  }

  void Enter(const std::string& name, const struct stat& info) {
    if (!TrustedLinkOwner(info.st_uid)) Refuse(path_);
    if (++links_ > kMostLinks) Fail(FailureText::kPathFileAccessError, path_);
    std::string target(static_cast<size_t>(info.st_size > 0 ? info.st_size : 255) + 1, '\0');
    const ssize_t n = readlinkat(dir_.Get(), name.c_str(), target.data(), target.size());
    if (n < 0) Fail(ErrorText(errno), path_);
    // The link read must be the link whose owner was checked: one put in its place meanwhile
    // (by whoever may write the directory) is refused.
    struct stat again {};
    if (static_cast<size_t>(n) >= target.size() ||
        fstatat(dir_.Get(), name.c_str(), &again, AT_SYMLINK_NOFOLLOW) != 0 ||
        again.st_ino != info.st_ino || again.st_dev != info.st_dev || again.st_uid != info.st_uid ||
        !S_ISLNK(again.st_mode)) {
      Refuse(path_);
    }
    target.resize(static_cast<size_t>(n));
    std::deque<std::string> names = Names(target);
    rest_.insert(rest_.begin(), names.begin(), names.end());
    if (!target.empty() && target[0] == '/') Restart(target);
  }

  void Descend(const std::string& name) {
    for (int tries = 0;; ++tries) {
      struct stat info {};
      if (fstatat(dir_.Get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
        const int error = errno;
        Fail(error == ENOENT || error == ENOTDIR ? FailureText::kPathNotFound : ErrorText(error),
             path_);
      }
      if (S_ISLNK(info.st_mode)) return Enter(name, info);
      if (!S_ISDIR(info.st_mode)) Fail(FailureText::kPathNotFound, path_);
      const int fd = OpenAt(dir_.Get(), name, kWalkFlags | O_NOFOLLOW);
      if (fd >= 0) return dir_.Reset(fd);
      // Made a link (or no directory) since it was looked at: look again.
      if ((errno != ELOOP && errno != ENOTDIR && errno != ENOENT) || tries == kMostLinks) {
        Fail(errno == ENOENT ? FailureText::kPathNotFound : ErrorText(errno), path_);
      }
    }
  }

  const std::string& path_;
  Held dir_;
  std::deque<std::string> rest_;
  int links_ = 0;
};

[[noreturn]] void FailOpen(int error, const std::string& path) {
  // A FIFO without a reader refuses a non-blocking open for writing: it is no file either.
  Fail(error == ENXIO ? FailureText::kPathFileAccessError : ErrorText(error), path);
}

}  // namespace

bool TrustedLinkOwner(uid_t owner) { return owner == 0 || owner == geteuid(); }

int OpenGuarded(const std::string& path, int flags, LastLink last) {
  const bool writing = (flags & O_ACCMODE) != O_RDONLY;
  Walk walk(path);
  bool throughLink = false;
  for (int tries = 0;; ++tries) {
    const std::string& name = walk.ToLast();
    struct stat info {};
    if (fstatat(walk.Directory(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno != ENOENT) FailOpen(errno, path);
      if ((flags & O_CREAT) == 0) Fail(FailureText::kFileNotFound, path);
      // A dangling link: what it names is not made.
      if (throughLink) Refuse(path);
      const int fd = OpenAt(walk.Directory(), name, flags | O_CREAT | O_EXCL | O_NOFOLLOW, 0666);
      if (fd >= 0) return fd;
      if (errno == EEXIST && (flags & O_EXCL) != 0) return -1;
      // Made by someone else since it was looked at: look again.
      if (errno == EEXIST && tries < kMostLinks) continue;
      FailOpen(errno, path);
    }
    if ((flags & O_EXCL) != 0) {
      errno = EEXIST;
      return -1;
    }
    if (S_ISLNK(info.st_mode)) {
      if (last == LastLink::kRefuse) Refuse(path);
      walk.FollowLast(info);
      throughLink = true;
      continue;
    }
    const int fd = OpenAt(walk.Directory(), name, (flags & ~O_CREAT) | O_NOFOLLOW);
    if (fd < 0) {
      // Made a link, or removed, since it was looked at: look again.
      if ((errno == ELOOP || errno == ENOENT) && tries < kMostLinks) continue;
      FailOpen(errno, path);
    }
    struct stat opened {};
    if (writing && (fstat(fd, &opened) != 0 || (S_ISREG(opened.st_mode) && opened.st_nlink > 1))) {
      close(fd);
      Refuse(path);
    }
    return fd;
  }
}

void CheckWritePath(const std::string& path, LastLink last) {
  Walk walk(path);
  bool throughLink = false;
  for (;;) {
    const std::string& name = walk.ToLast();
    struct stat info {};
    if (fstatat(walk.Directory(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno != ENOENT) Fail(ErrorText(errno), path);
      if (throughLink) Refuse(path);
      return;
    }
    if (!S_ISLNK(info.st_mode)) {
      if (S_ISREG(info.st_mode) && info.st_nlink > 1) Refuse(path);
      return;
    }
    if (last == LastLink::kRefuse) Refuse(path);
    walk.FollowLast(info);
    throughLink = true;
  }
}

GuardedName OpenParentGuarded(const std::string& path) {
  Walk walk(path);
  std::string name = walk.ToLast();
  return GuardedName{walk.ReleaseDirectory(), std::move(name)};
}

}  // namespace vd
