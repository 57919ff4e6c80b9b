// SPDX-License-Identifier: MIT
// Tests of reading directories.
#include "platform/dir_listing.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>

#include "platform/failure.h"
#include "support/test_support.h"

namespace vd {
namespace {

TEST(ReadDirectory, ListsTheEntriesAndFailsOnAReadError) {
  test::TempDir dir;
  test::WriteFile(dir / "b", "x");
  test::WriteFile(dir / "a", "x");
  std::vector<std::string> names = ReadDirectory(opendir(dir.Path().c_str()), dir.Path());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"a", "b"}));

  // A stream whose descriptor is gone: every read fails (EBADF) instead of ending the list.
  DIR* broken = opendir(dir.Path().c_str());
  ASSERT_NE(broken, nullptr);
  close(dirfd(broken));
  try {
    ReadDirectory(broken, dir.Path());
    ADD_FAILURE() << "no failure";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.Text(), "Device I/O error");
    EXPECT_EQ(failure.Place(), dir.Path());
  }
}

}  // namespace
}  // namespace vd
