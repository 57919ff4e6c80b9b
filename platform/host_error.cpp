// SPDX-License-Identifier: MIT
// Host errors (errno) turned into the game's failure texts; the lock's failure; SIGXFSZ.
#include "platform/host_error.h"

#include <cerrno>
#include <csignal>
#include <cstring>

namespace vd {

FailureText ErrorText(int error, bool removing) {
  switch (error) {
    case ENOENT:
      return FailureText::kFileNotFound;
    case ENOTDIR:
      return FailureText::kPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
      return removing ? FailureText::kPathFileAccessError : FailureText::kPermissionDenied;
    case EISDIR:
    case ELOOP:
      return FailureText::kPathFileAccessError;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return FailureText::kDiskFull;
    case EMFILE:
    case ENFILE:
      return FailureText::kTooManyFiles;
    case ENAMETOOLONG:
      return FailureText::kBadFileName;
    case ENOMEM:
      return FailureText::kOutOfMemory;
    default:
      return FailureText::kDeviceIoError;
  }
}

Failure LockFailure(int error, const std::string& dir) {
  // EAGAIN and EWOULDBLOCK are the same value on most hosts but not on all.
  if (error == EWOULDBLOCK || error == EAGAIN) {
    return Failure(FailureText::kPermissionDenied,
                   "game directory " + dir + " is in use by another run");
  }
  return Failure(ErrorText(error), "lock on game directory " + dir + ": " + std::strerror(error));
}

void IgnoreFileSizeSignal() { std::signal(SIGXFSZ, SIG_IGN); }

void IgnoreBrokenPipeSignal() { std::signal(SIGPIPE, SIG_IGN); }

}  // namespace vd
