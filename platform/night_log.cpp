// SPDX-License-Identifier: MIT
// The night's log file: last night's kept as .1, tonight's made new.
#include "platform/night_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "platform/link_guard.h"

namespace vd {

namespace {

[[noreturn]] void Refuse(const std::string& path, const std::string& why) {
  throw std::runtime_error("the log " + path + " cannot be written: " + why);
}

}  // namespace

std::FILE* OpenNightLog(const std::string& path) {
  // Reached under the link rules: no link another user planted on the way, or at the name,
  // leads the log (or the move of last night's) anywhere else.
  const GuardedName where = OpenParentGuarded(path);
  struct stat st {};
  if (fstatat(where.dirFd, where.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
    if (S_ISDIR(st.st_mode)) {
      close(where.dirFd);
      Refuse(path, "it is a directory");
    }
    // A device or a FIFO (--log /dev/null) is no log to keep: moved aside, the system's own
    // /dev/null would become a plain file of this night's.
    if (!S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) {
      close(where.dirFd);
      Refuse(path, "it is not a regular file (--log - writes the console to standard output)");
    }
    // The name moves, not what it names: a planted link is kept aside, never followed.
    if (renameat(where.dirFd, where.name.c_str(), where.dirFd, (where.name + ".1").c_str()) != 0) {
      const int error = errno;
      close(where.dirFd);
      Refuse(path, std::strerror(error));
    }
  }
  close(where.dirFd);
  const int fd = OpenGuarded(path, O_WRONLY | O_CREAT | O_EXCL, LastLink::kRefuse);
  if (fd < 0) Refuse(path, std::strerror(errno));
  std::FILE* stream = fdopen(fd, "w");
  if (stream == nullptr) {
    const int error = errno;
    close(fd);
    Refuse(path, std::strerror(error));
  }
  return stream;
}

}  // namespace vd
