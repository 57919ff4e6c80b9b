// SPDX-License-Identifier: MIT
// The game directory locked for a whole night: every step after it runs under the one lock.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/clock.h"
#include "platform/fs_wrapper.h"

namespace vd {

// Takes the run's lock on the game directory when made (LockForRun: another run fails it at
// once, readers are waited for) and holds it until destroyed. A lock is per open directory, so
// a step that locks the game itself (reading it for the history or the page) must not take a
// second one: through this file system, a lock on that directory is the one already held.
// Every other call goes to the host's file system as it is.
class LockedGameFs : public FsWrapper {
 public:
  // `monthStamp` as LockForRun takes it: a night that waited for readers while another night
  // resolved the month fails as that night's second run.
  LockedGameFs(Fs& host, WaitClock& clock, const std::string& dir,
               const std::function<std::string()>& monthStamp = {});

  std::unique_ptr<DirectoryLock> TryLockDirectory(const std::string& dir, LockMode mode,
                                                  LockHolder& holder) override;

 private:
  std::unique_ptr<DirectoryLock> lock_;
  std::string identity_;
};

}  // namespace vd
