// SPDX-License-Identifier: MIT
// BecomeOwnerOf: root gives up its rights to the owner of the directory it works on.
#include "platform/run_as_owner.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/failure.h"
#include "platform/host_error.h"
#include "platform/paths.h"

namespace vd {

namespace {

// The primary group of `uid` in the user database, or `otherwise` when it has no entry there.
gid_t PrimaryGroupOf(uid_t uid, gid_t otherwise) {
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(static_cast<size_t>(size > 0 ? size : 16384));
  passwd entry{};
  passwd* found = nullptr;
  while (getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == ERANGE) {
    buffer.resize(2 * buffer.size());
  }
  return found != nullptr ? found->pw_gid : otherwise;
}

}  // namespace

void BecomeOwnerOf(const std::string& dir) {
  if (geteuid() != 0) return;
  std::string at = dir.empty() ? "." : dir;
  struct stat info {};
  while (stat(at.c_str(), &info) != 0) {
    const std::string up = DirectoryOf(at);
    // Nothing of the path is there: the run fails on it as it would have.
    if (up == at) return;
    at = up;
  }
  if (info.st_uid == 0) return;
  const uid_t uid = info.st_uid;
  const gid_t gid = PrimaryGroupOf(uid, info.st_gid);
  const auto failed = [&](const char* step) {
    const int error = errno;
    Fail(ErrorText(error), std::string("becoming user ") + std::to_string(uid) + ", the owner of " +
                               at + " (" + step + ": " + std::strerror(error) + ")");
  };
  // Groups first: once the uid is given up, nothing else may be changed.
  if (setgroups(0, nullptr) != 0) failed("setgroups");
  if (setgid(gid) != 0) failed("setgid");
  if (setuid(uid) != 0) failed("setuid");
  gid_t groups[1];
  errno = EPERM;
  if (getuid() != uid || geteuid() != uid || getgid() != gid || getegid() != gid ||
      getgroups(0, groups) != 0 || setuid(0) == 0) {
    failed("checking the new user");
  }
}

}  // namespace vd
