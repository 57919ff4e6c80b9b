// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "platform/failure.h"
#include "platform/fs.h"

namespace vd {

// The run-time error text of a failed host call ("File not found", "Disk full", ...).
// `removing`: the call was a deletion, where a refused access reads "Path/File access error".
FailureText ErrorText(int error, bool removing = false);

// The failure of locking the game directory `dir` (as shown to the sysop) with flock's errno:
// "would block" is another run holding the game; anything else is named with its cause.
Failure LockFailure(int error, const std::string& dir);
// The lock is held in a way that keeps it from being taken in `mode`: a run's lock ("another
// run", or readers who kept it past the wait), a reader's (a run is at work).
Failure LockBusyFailure(LockMode mode, LockHolder holder, const std::string& dir);
// `dir` as the sysop knows it: the working directory's path for ".".
std::string ShownDirectory(const std::string& dir);

// A write past the file-size limit (ulimit -f) then fails with EFBIG, "Disk full", instead of
// raising SIGXFSZ, which would kill the run half-way through its files.
void IgnoreFileSizeSignal();

// A closed pipe on standard output or error then fails the write (EPIPE), which costs only that
// output, instead of raising SIGPIPE, which would kill the run before or after its commit.
void IgnoreBrokenPipeSignal();

}  // namespace vd
