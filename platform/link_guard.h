// SPDX-License-Identifier: MIT
// Opening host files so that no other user's link, and no second hard link, leads a write
// elsewhere.
#pragma once

#include <sys/types.h>

#include <string>

namespace vd {

// A game directory is shared with other users (door processes, nodes, a board's group). One of
// them could plant a link where the game expects a file and so lead a write of the sysop's run
// to any file that run may write. So, on the way to every file opened here:
//  - a symbolic link (on any name of the path, the last one's included) is followed only when
//    the running user or root owns it; one that anyone else owns is refused;
//  - nothing is created through a link: a missing name is created as itself, exclusively, in
//    the directory the walk reached, so a dangling link is refused instead;
//  - a regular file opened for writing that has more than one hard link is refused (a bulletin
//    is shared with a symbolic link instead).
// A refusal is a Failure "Permission denied" naming `path`; other failures carry the run-time
// text of the failed call and `path`.

// How the last name of a path may be a symbolic link.
enum class LastLink {
  kFollowTrusted,  // followed under the rules above
  kRefuse,         // refused whoever owns it (the history database's companion files)
};

// open(2) under those rules. `flags` as open's: O_RDONLY, O_WRONLY or O_RDWR, and O_CREAT,
// O_EXCL (the name itself must be missing; a link there, trusted or not, is EEXIST), O_APPEND,
// O_DIRECTORY, O_NONBLOCK; O_CLOEXEC is always added. A file is created with mode 0666 less the
// umask. With O_EXCL a taken name returns -1 with errno EEXIST instead of failing; every other
// failure throws.
int OpenGuarded(const std::string& path, int flags, LastLink last = LastLink::kFollowTrusted);

// The checks a write to `path` meets, without opening or creating anything: for a file that
// another library opens by its name (the history database and its companions), and for a run
// that refuses such a file before it writes anything. A missing file passes when its directory
// is reached and its name is no link.
void CheckWritePath(const std::string& path, LastLink last = LastLink::kFollowTrusted);

// The directory that holds the last name of `path`, reached under the rules above (links
// among the directories on the way followed only when trusted), and that name: for the calls
// that act on a name itself (unlinkat, renameat, mkdirat). `dirFd` is the caller's to close.
struct GuardedName {
  int dirFd = -1;
  std::string name;
};
GuardedName OpenParentGuarded(const std::string& path);

// Whether a symbolic link owned by `owner` may be followed: the running user's or root's.
bool TrustedLinkOwner(uid_t owner);

}  // namespace vd
