// SPDX-License-Identifier: MIT
// The game directory's lock as a run and as a reader take it.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "platform/clock.h"
#include "platform/fs.h"

namespace vd {

// How long a run waits for readers (vdtool reading the game) to let go of the lock; reading a
// game under it takes well under a second.
inline constexpr std::chrono::seconds kReadersWait{30};
// How often a waiting run tries again.
inline constexpr std::chrono::milliseconds kReadersRetry{20};

// The exclusive lock a run (a month) holds from its start to its end. Another run holding it
// fails at once ("Permission denied", "game directory D is in use by another run"); while only
// readers hold it, the run tries again every kReadersRetry for up to kReadersWait, then fails.
// Two runs waiting for the same readers must not both run, one after the other: `monthStamp`
// (when given) says what every month changes, and a run that waited fails as the other's
// second run when it has changed by the time the lock is had.
std::unique_ptr<DirectoryLock> LockForRun(Fs& fs, WaitClock& clock, const std::string& dir,
                                          const std::function<std::string()>& monthStamp = {});

// The shared lock a reader holds while it reads the game: any number of readers at once, and
// never a half-written month. A run holding the lock fails it at once.
std::unique_ptr<DirectoryLock> LockForReading(Fs& fs, const std::string& dir);

}  // namespace vd
