#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/failure.h"
#include "platform/fs.h"
#include "platform/paths.h"

namespace vd {

namespace {

// The run-time error text of a failed host call.
std::string ErrorText(int error, bool removing = false) {
  switch (error) {
    case ENOENT:
      return "File not found";
    case ENOTDIR:
      return "Path not found";
    case EACCES:
    case EPERM:
    case EROFS:
      return removing ? "Path/File access error" : "Permission denied";
    case EISDIR:
      return "Path/File access error";
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return "Disk full";
    case EMFILE:
    case ENFILE:
      return "Too many files";
    case ENAMETOOLONG:
      return "Bad file name";
    default:
      return "Device I/O error";
  }
}

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int Get() const { return fd_; }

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

class PosixFs : public Fs {
 public:
  EntryKind Kind(const std::string& path) override {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) return EntryKind::kMissing;
    return S_ISDIR(info.st_mode) ? EntryKind::kDirectory : EntryKind::kFile;
  }

  std::vector<std::string> List(const std::string& dir) override {
    DIR* handle = opendir(dir.c_str());
    if (handle == nullptr) Fail(errno == ENOENT ? "Path not found" : ErrorText(errno), dir);
    std::vector<std::string> names;
    while (const dirent* entry = readdir(handle)) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    closedir(handle);
    return names;
  }

  std::string Read(const std::string& path) override {
    const Descriptor fd(open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.Get() < 0) FailOpen(path);
    std::string bytes;
    char buffer[65536];
    for (;;) {
      const ssize_t n = read(fd.Get(), buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) Fail(ErrorText(errno), path);
      if (n == 0) break;
      bytes.append(buffer, static_cast<size_t>(n));
    }
    return bytes;
  }

  void Write(const std::string& path, const std::string& bytes) override {
    WriteWith(path, bytes, O_WRONLY | O_CREAT | O_TRUNC);
  }

  void Append(const std::string& path, const std::string& bytes) override {
    WriteWith(path, bytes, O_WRONLY | O_CREAT | O_APPEND);
  }

  void Remove(const std::string& path) override {
    if (unlink(path.c_str()) != 0) Fail(ErrorText(errno, true), path);
  }

  void Rename(const std::string& from, const std::string& to) override {
    if (rename(from.c_str(), to.c_str()) != 0) Fail(ErrorText(errno), to);
  }

  void Sync(const std::string& path) override {
    const Descriptor fd(open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.Get() < 0) FailOpen(path);
    if (fsync(fd.Get()) != 0 && errno != EINVAL) Fail(ErrorText(errno), path);
  }

  std::unique_ptr<DirectoryLock> LockDirectory(const std::string& dir) override {
    const int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) FailOpen(dir);
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
      close(fd);
      char here[4096];
      const std::string shown = dir == "." && getcwd(here, sizeof here) != nullptr ? here : dir;
      Fail("Permission denied", "game directory " + shown + " is in use by another run");
    }
    return std::make_unique<PosixLock>(fd);
  }

 private:
  [[noreturn]] void FailOpen(const std::string& path) {
    const int error = errno;
    if (error == ENOENT && Kind(DirectoryOf(path)) != EntryKind::kDirectory) {
      Fail("Path not found", path);
    }
    Fail(ErrorText(error), path);
  }

  void WriteWith(const std::string& path, const std::string& bytes, int flags) {
    const Descriptor fd(open(path.c_str(), flags | O_CLOEXEC, 0666));
    if (fd.Get() < 0) FailOpen(path);
    size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = write(fd.Get(), bytes.data() + done, bytes.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) Fail(ErrorText(errno), path);
      done += static_cast<size_t>(n);
    }
  }
};

}  // namespace

std::unique_ptr<Fs> MakePosixFs() { return std::make_unique<PosixFs>(); }

}  // namespace vd
