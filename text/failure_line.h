// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/console.h"
#include "platform/failure.h"

namespace vd {

// Text as it may go into a line for the sysop: every control byte (below 32, and 127) shown as
// \n, \r, \t or \xHH (two lower-case hex digits), so a name with a line end or a terminal's
// escape in it (another user may choose the names in a game directory) can neither break the
// line in two nor drive the terminal. Every other byte is kept, '\' too (DOS paths use it).
std::string ShownOnOneLine(std::string_view text);

// "<text> in module <MODULE> at address <place>", the place shown on one line.
std::string FailureLine(const Failure& failure, std::string_view module);

// A line that may follow a failure line on a terminal (a pointer to the help); empty: none.
using FailureHint = std::function<std::string(const Failure&)>;

// What main() does with a failure: a line end first on the console when its line is open, the
// terminal's colours back, the failure line on standard error, then the hint's line when
// standard error is a terminal, and "Hit any key to return to system" on its own line when
// standard input and output are both terminals, followed by the console's pause of a second.
// Returns the exit status, 1.
int ReportFailure(const Failure& failure, std::string_view module, Console& console,
                  const FailureHint& hint = {});

// The whole of a program's main(): runs `body` and returns its exit status; a failure, or
// memory running out ("Out of memory"), is reported as above instead. Either way the terminal
// is left in its own colours. A file-size limit is made a failed write ("Disk full") rather
// than a signal that kills the run.
int RunReportingFailures(std::string_view module, Console& console,
                         const std::function<int()>& body, const FailureHint& hint = {});

}  // namespace vd
