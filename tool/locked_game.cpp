// SPDX-License-Identifier: MIT
// LockedGameFs: one lock on the game directory for all the steps of a night.
#include "tool/locked_game.h"

#include "platform/directory_lock.h"

namespace vd {

LockedGameFs::LockedGameFs(Fs& host, WaitClock& clock, const std::string& dir,
                           const std::function<std::string()>& monthStamp)
    : FsWrapper(host),
      lock_(LockForRun(host, clock, dir, monthStamp)),
      identity_(host.Identity(dir)) {}

std::unique_ptr<DirectoryLock> LockedGameFs::TryLockDirectory(const std::string& dir, LockMode mode,
                                                              LockHolder& holder) {
  // The same directory under another name ("." once the month runs there) is held already.
  if (identity_.empty() || Target().Identity(dir) != identity_) {
    return Target().TryLockDirectory(dir, mode, holder);
  }
  return std::make_unique<DirectoryLock>();
}

}  // namespace vd
