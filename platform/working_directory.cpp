// SPDX-License-Identifier: MIT
// The working directory for a while, and whether a name is there.
#include "platform/working_directory.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace vd {

InDirectory::InDirectory(const std::string& dir)
    : back_(open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
  if (chdir(dir.c_str()) != 0) {
    const int error = errno;
    if (back_ >= 0) close(back_);
    throw std::runtime_error("cannot enter " + dir + ": " + std::strerror(error));
  }
}

InDirectory::~InDirectory() {
  if (back_ < 0) return;
  if (fchdir(back_) != 0) {
    // Every path the caller still uses is absolute.
  }
  close(back_);
}

bool NameExists(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0;
}

}  // namespace vd
