// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "platform/failure.h"

namespace vd {

// The run-time error text of a failed host call ("File not found", "Disk full", ...).
// `removing`: the call was a deletion, where a refused access reads "Path/File access error".
FailureText ErrorText(int error, bool removing = false);

// The failure of locking the game directory `dir` (as shown to the sysop) with flock's errno:
// "would block" is another run holding the game; anything else is named with its cause.
Failure LockFailure(int error, const std::string& dir);

// A write past the file-size limit (ulimit -f) then fails with EFBIG, "Disk full", instead of
// raising SIGXFSZ, which would kill the run half-way through its files.
void IgnoreFileSizeSignal();

// A closed pipe on standard output or error then fails the write (EPIPE), which costs only that
// output, instead of raising SIGPIPE, which would kill the run before or after its commit.
void IgnoreBrokenPipeSignal();

}  // namespace vd
