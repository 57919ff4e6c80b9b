// SPDX-License-Identifier: MIT
// How the tests start the built programs and their own code as another user: a child that cannot
// start says why, and another user runs a program that lies where only root may go, as a
// checkout in root's home does.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace vd {
namespace {

namespace fs = std::filesystem;

// What RunProgram threw, or "(started)".
std::string WhyNotStarted(const std::string& program, const std::string& cwd,
                          const test::ProgramLimits& limits = {}) {
  try {
    test::RunProgram(program, {"--version"}, cwd, limits);
  } catch (const std::runtime_error& failure) {
    return failure.what();
  }
  return "(started)";
}

TEST(ProgramStart, AChildThatCannotStartSaysWhichStepFailedAndItsErrno) {
  test::TempDir dir;
  const std::string missing = dir / "missing";
  EXPECT_EQ(WhyNotStarted(VDTOOL_PATH, missing),
            "cannot start " VDTOOL_PATH " in " + missing +
                ": entering the directory: No such file or directory");
#ifndef VD_PROGRAM_LAUNCHER  // else the emulator starts, and says itself what it misses
  EXPECT_EQ(WhyNotStarted(missing, dir.Path()),
            "cannot start " + missing + " in " + dir.Path() +
                ": starting the program: No such file or directory");
#endif
  if (geteuid() != 0) return;
  const test::Unprivileged& user = test::UnprivilegedAccount();
  if (user.uid < 0) GTEST_SKIP() << user.whyNone;
  test::ProgramLimits limits;
  limits.user = user.uid;
  // A temporary directory is 0700 and root's.
  EXPECT_EQ(WhyNotStarted(VDTOOL_PATH, dir.Path(), limits),
            "cannot start " VDTOOL_PATH " in " + dir.Path() + " as user " +
                std::to_string(user.uid) + ": entering the directory: Permission denied");
}

TEST(ProgramStart, AnotherUserRunsAProgramThatLiesWhereOnlyRootMayGo) {
  if (geteuid() != 0) GTEST_SKIP() << "only root has a directory that another user may not enter";
  const test::Unprivileged& user = test::UnprivilegedAccount();
  if (user.uid < 0) GTEST_SKIP() << user.whyNone;
  test::TempDir hidden;  // 0700, as root's home or a mktemp -d
  const std::string program = hidden / "vdtool";
  fs::copy_file(VDTOOL_PATH, program);
  test::TempDir open;
  ASSERT_EQ(chmod(open.Path().c_str(), 0777), 0);
  fs::create_directory(open / "root");
  fs::create_directory(open / "other");
  ASSERT_EQ(chmod((open / "other").c_str(), 0777), 0);
  const std::vector<std::string> args = {"new", ".", "--seed", "5", "--systems", "8"};
  const auto byRoot = test::RunProgram(program, args, open / "root");
  ASSERT_EQ(byRoot.status, 0) << byRoot.err;
  test::ProgramLimits limits;
  limits.user = user.uid;
  const auto byOther = test::RunProgram(program, args, open / "other", limits);
  ASSERT_EQ(byOther.status, 0) << byOther.err;
  EXPECT_EQ(byOther.out, byRoot.out);
  EXPECT_EQ(test::Snapshot(open / "other"), test::Snapshot(open / "root"));
  struct stat made {};
  ASSERT_EQ(stat((open / "other/Empire.vda").c_str(), &made), 0);
  EXPECT_EQ(made.st_uid, static_cast<uid_t>(user.uid));  // the program ran as the user
}

// The test's own code in a child as the user (with the user's group and none of root's), its
// exit status and both streams; a child that cannot become the user says which step failed
// and its errno, and a body that throws ends with 125 and says what.
TEST(ProgramStart, TheTestsOwnCodeRunsAsTheUserOrSaysWhyNot) {
  const test::Unprivileged& user = test::UnprivilegedAccount();
  if (user.uid < 0) GTEST_SKIP() << user.whyNone;
  const bool switching = user.uid != geteuid();
  const auto ran = test::RunAs(user, [] {
    std::printf("%d %d %d", static_cast<int>(geteuid()), static_cast<int>(getegid()),
                getgroups(0, nullptr));
    std::fputs("said", stderr);
    return 7;
  });
  EXPECT_EQ(ran.status, 7);
  EXPECT_EQ(ran.out, std::to_string(user.uid) + " " +
                         std::to_string(switching ? user.gid : getegid()) + " " +
                         std::to_string(switching ? 0 : getgroups(0, nullptr)));
  EXPECT_EQ(ran.err, "said");

  const auto threw = test::RunAs(user, []() -> int { throw std::runtime_error("no game"); });
  EXPECT_EQ(threw.status, 125);
  EXPECT_EQ(threw.err, "uncaught: no game\n");

  // Root may become anyone, but not a group of -1; anyone else may not leave their groups.
  const int64_t other = geteuid() == 0 ? user.uid : 0;
  std::string why = "(ran)";
  try {
    test::RunAs({other, -1, {}}, [] { return 0; });
  } catch (const std::runtime_error& failure) {
    why = failure.what();
  }
  EXPECT_EQ(why, "cannot run the test's code as user " + std::to_string(other) +
                     ": becoming the user: " + std::strerror(geteuid() == 0 ? EINVAL : EPERM));
}

}  // namespace
}  // namespace vd
