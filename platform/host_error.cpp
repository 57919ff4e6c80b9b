// SPDX-License-Identifier: MIT
// Host errors (errno) turned into the game's failure texts; the lock's failure; SIGXFSZ.
#include "platform/host_error.h"

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include "platform/directory_lock.h"

namespace vd {

// Works only from the number passed in and never reads errno, so a caller must save errno before
// another call can change it. `removing` matters for the three refusal codes alone: EACCES gives
// kPermissionDenied, or kPathFileAccessError for a deletion, while ENOENT gives kFileNotFound
// either way.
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
    // Any code not listed, EIO for example, ends here, so every number yields a text.
    default:
      return FailureText::kDeviceIoError;
  }
}

Failure LockFailure(int error, const std::string& dir) {
  // EAGAIN and EWOULDBLOCK are the same value on most hosts but not on all.
  if (error == EWOULDBLOCK || error == EAGAIN) {
    // The error number does not say who holds the lock, so an exclusive request blocked by a run
    // is assumed.
    return LockBusyFailure(LockMode::kExclusive, LockHolder::kRun, dir);
  }
  return Failure(ErrorText(error), "lock on game directory " + dir + ": " + std::strerror(error));
}

Failure LockBusyFailure(LockMode mode, LockHolder holder, const std::string& dir) {
  const std::string game = "game directory " + dir;
  // Shared locks do not exclude each other, so only a run can block a reader and `holder` need not
  // be looked at.
  if (mode == LockMode::kShared) {
    return Failure(FailureText::kPermissionDenied, game + " is in use by a run of the month");
  }
  if (holder == LockHolder::kRun) {
    return Failure(FailureText::kPermissionDenied, game + " is in use by another run");
  }
  // Left for an exclusive request blocked by readers; the text states the full kReadersWait, so it
  // fits only after that wait.
  return Failure(
      FailureText::kPermissionDenied,
      game + " was still being read after " + std::to_string(kReadersWait.count()) + " seconds");
}

std::string ShownDirectory(const std::string& dir) {
  char here[4096];
  // If getcwd fails, for instance because the path does not fit the buffer, "." itself is
  // returned. The buffer is copied into the returned string, so nothing points into it afterwards.
  return dir == "." && getcwd(here, sizeof here) != nullptr ? here : dir;
}

// The setting holds for the whole process, so it must be made before the first write that could
// pass the limit.
void IgnoreFileSizeSignal() { std::signal(SIGXFSZ, SIG_IGN); }

void IgnoreBrokenPipeSignal() { std::signal(SIGPIPE, SIG_IGN); }

}  // namespace vd
