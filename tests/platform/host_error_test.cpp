// SPDX-License-Identifier: MIT
// Tests of host errors as failure texts and of the lock's failure.
#include "platform/host_error.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace vd {
namespace {

TEST(LockFailure, OnlyWouldBlockIsAnotherRun) {
  const std::string dir = "/games/vd";
  const Failure busy = LockFailure(EWOULDBLOCK, dir);
  EXPECT_EQ(busy.Text(), "Permission denied");
  EXPECT_EQ(busy.Place(), "game directory /games/vd is in use by another run");
  EXPECT_EQ(LockFailure(EAGAIN, dir).Place(), busy.Place());

  struct Case {
    int error;
    std::string text;
  };
  const Case cases[] = {
      {ENOLCK, "Device I/O error"},  // a network file system without locks
      {EINVAL, "Device I/O error"}, {EBADF, "Device I/O error"},
      {EINTR, "Device I/O error"},  {ENOMEM, "Out of memory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    const Failure failure = LockFailure(c.error, dir);
    EXPECT_EQ(failure.Text(), c.text);
    EXPECT_EQ(failure.Place(),
              "lock on game directory /games/vd: " + std::string(std::strerror(c.error)));
  }
}

}  // namespace
}  // namespace vd
