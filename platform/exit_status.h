// SPDX-License-Identifier: MIT
#pragma once

namespace vd {

// The exit statuses of vdnight, vdconv and vdtool. What each means in a program is in its
// --help text.
enum ExitStatus : int {
  kExitSuccess = 0,  // done: the month resolved, DOOR.SYS written, the command did its job
  kExitFailure = 1,  // failed (the reason on standard error), or vdtool check: the run would stop
  kExitUsage = 2,    // bad options or arguments; vdconv: fewer than two paths
  // vdtool night: the month was resolved and stands, but a step after it failed (the history,
  // the page); `vdtool night DIR --after` does those steps, never the night again
  kExitMonthStands = 3,
};

}  // namespace vd
