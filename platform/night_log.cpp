// SPDX-License-Identifier: MIT
// The night's log file: last night's kept as .1, tonight's made new.
#include "platform/night_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace vd {

namespace {

[[noreturn]] void Refuse(const std::string& path, const std::string& why) {
  throw std::runtime_error("the log " + path + " cannot be written: " + why);
}

}  // namespace

std::FILE* OpenNightLog(const std::string& path) {
  struct stat st {};
  if (lstat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) Refuse(path, "it is a directory");
    // The name moves, not what it names: a planted link is kept aside, never followed.
    if (rename(path.c_str(), (path + ".1").c_str()) != 0) Refuse(path, std::strerror(errno));
  }
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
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
