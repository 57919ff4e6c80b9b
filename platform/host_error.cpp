#include "platform/host_error.h"

#include <cerrno>
#include <csignal>
#include <cstring>

namespace vd {

std::string ErrorText(int error, bool removing) {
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
    case ELOOP:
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
    case ENOMEM:
      return "Out of memory";
    default:
      return "Device I/O error";
  }
}

Failure LockFailure(int error, const std::string& dir) {
  // EAGAIN and EWOULDBLOCK are the same value on most hosts but not on all.
  if (error == EWOULDBLOCK || error == EAGAIN) {
    return Failure("Permission denied", "game directory " + dir + " is in use by another run");
  }
  return Failure(ErrorText(error), "lock on game directory " + dir + ": " + std::strerror(error));
}

void IgnoreFileSizeSignal() { std::signal(SIGXFSZ, SIG_IGN); }

}  // namespace vd
