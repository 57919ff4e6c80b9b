// SPDX-License-Identifier: MIT
// Becoming the owner of a game directory before touching it, when run as root.
#pragma once

#include <string>

namespace vd {

// Run as root (effective uid 0) on `dir` (or, when it does not exist yet, the nearest existing
// directory above it) that another user owns, becomes that user for good, as cron runs a
// crontab as its owner: no supplementary groups, then the user's primary group (the
// directory's group when the user has no entry in the user database), then the user; each
// step checked, and root's rights checked gone. A link planted in the directory can then only
// lead to what its owner could write anyway. A directory root owns, or a run that is not root,
// changes nothing. A step the host refuses is a failure naming the user and `dir`.
void BecomeOwnerOf(const std::string& dir);

}  // namespace vd
