// SPDX-License-Identifier: MIT
// The game directory's lock: a run's, waiting a while for readers; a reader's, shared.
#include "platform/directory_lock.h"

#include <optional>

#include "platform/host_error.h"

namespace vd {

std::unique_ptr<DirectoryLock> LockForRun(Fs& fs, WaitClock& clock, const std::string& dir,
                                          const std::function<std::string()>& monthStamp) {
  const auto until = clock.Now() + kReadersWait;
  std::optional<std::string> stampBefore;
  for (;;) {
    LockHolder holder = LockHolder::kRun;
    auto lock = fs.TryLockDirectory(dir, LockMode::kExclusive, holder);
    if (lock != nullptr) {
      if (!stampBefore || *stampBefore == monthStamp()) return lock;
      holder = LockHolder::kRun;
    }
    if (holder == LockHolder::kRun || clock.Now() >= until) {
      throw LockBusyFailure(LockMode::kExclusive, holder, ShownDirectory(dir));
    }
    if (!stampBefore && monthStamp) stampBefore = monthStamp();
    clock.Wait(kReadersRetry);
  }
}

std::unique_ptr<DirectoryLock> LockForReading(Fs& fs, const std::string& dir) {
  LockHolder holder = LockHolder::kRun;
  auto lock = fs.TryLockDirectory(dir, LockMode::kShared, holder);
  if (lock == nullptr) throw LockBusyFailure(LockMode::kShared, holder, ShownDirectory(dir));
  return lock;
}

}  // namespace vd
