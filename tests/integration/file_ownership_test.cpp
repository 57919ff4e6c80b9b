// SPDX-License-Identifier: MIT
// A run rewrites the game files in place: each keeps its inode, and with it its owner, group and
// mode, so a run by root from cron leaves the door's files writable for the board's user.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace vd {
namespace {

const std::string kBefore = std::string(VD_FIXTURE_DIR) + "/same_bytes/before";

TEST(Vdnight, EveryFileKeepsItsOwnerGroupAndMode) {
  test::TempDir dir;
  for (const auto& [name, bytes] : test::Snapshot(kBefore)) test::WriteFile(dir / name, bytes);
  struct Setting {
    std::string name;
    mode_t mode;
    uid_t owner;  // changed only when the test runs as root
    gid_t group;
  };
  const bool root = geteuid() == 0;
  const std::vector<Setting> settings = {
      {"Empire.vda", 0640, 4321, 4322},
      {"Squadron.vda", 0600, 4323, 4324},
      {"Today.Vda", 0664, 4325, 4326},
      {"Yesterdy.Vda", 0644, 4327, 4328},
  };
  for (const Setting& s : settings) {
    ASSERT_EQ(chmod((dir / s.name).c_str(), s.mode), 0);
    if (root) {
      ASSERT_EQ(chown((dir / s.name).c_str(), s.owner, s.group), 0);
    }
  }
  const test::ProgramResult run = test::RunProgram(VDNIGHT_PATH, {"vorandia.cfg"}, dir.Path());
  ASSERT_EQ(run.status, 0) << run.err;
  ASSERT_NE(test::ReadFile(dir / "Empire.vda"), test::ReadFile(kBefore + "/Empire.vda"));
  for (const Setting& s : settings) {
    SCOPED_TRACE(s.name);
    struct stat info {};
    ASSERT_EQ(stat((dir / s.name).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, s.mode);
    if (root) {
      EXPECT_EQ(info.st_uid, s.owner);
      EXPECT_EQ(info.st_gid, s.group);
    }
  }
}

// The door and the nightly run share the game through a setgid, group-writable directory; with
// umask 002 every file either program creates there is the group's and group-writable, and a
// file the next run rewrites keeps that. With umask 022 the files are the owner's alone.
TEST(Vdnight, FilesFollowTheUmaskInAGroupSharedDirectory) {
  for (const mode_t mask : {mode_t{002}, mode_t{022}}) {
    SCOPED_TRACE(mask);
    test::TempDir board;
    const std::string game = board / "game";
    ASSERT_EQ(mkdir(game.c_str(), 0775), 0);
    // As root, a group other than the creator's shows the directory's group is inherited.
    if (geteuid() == 0) {
      ASSERT_EQ(chown(game.c_str(), static_cast<uid_t>(-1), 65534), 0);
    }
    ASSERT_EQ(chmod(game.c_str(), 02775), 0);
    const mode_t saved = umask(mask);
    const test::ProgramResult made =
        test::RunProgram(VDTOOL_PATH, {"new", "game", "--seed", "5"}, board.Path());
    const test::ProgramResult night = test::RunProgram(VDNIGHT_PATH, {"vorandia.cfg"}, game);
    umask(saved);
    ASSERT_EQ(made.status, 0) << made.err;
    ASSERT_EQ(night.status, 0) << night.err;
    struct stat dir {};
    ASSERT_EQ(stat(game.c_str(), &dir), 0);
    const auto files = test::Snapshot(game);
    ASSERT_TRUE(files.count("vdbull.ans")) << "the month wrote no bulletin";
    for (const auto& [name, bytes] : files) {
      SCOPED_TRACE(name);
      struct stat info {};
      ASSERT_EQ(stat((game + "/" + name).c_str(), &info), 0);
      EXPECT_EQ(info.st_mode & 07777, 0666 & ~mask);
      EXPECT_EQ(info.st_gid, dir.st_gid);
    }
  }
}

// A game file the run's user may not write stops the run before anything is written: status
// 1, one failure line, every file as it was and no journal left behind. Root may write any
// file, so as root the run is made by an ordinary user (nobody) that owns the game.
TEST(Vdnight, AFileItMayNotWriteFailsTheRunWithNothingChanged) {
  test::TempDir dir;
  for (const auto& [name, bytes] : test::Snapshot(kBefore)) test::WriteFile(dir / name, bytes);
  ASSERT_EQ(chmod((dir / "Planet.vda").c_str(), 0444), 0);
  const test::Unprivileged& user = test::UnprivilegedAccount();
  if (user.uid < 0) GTEST_SKIP() << user.whyNone;
  if (user.uid != geteuid()) {
    const auto uid = static_cast<uid_t>(user.uid);
    const auto gid = static_cast<gid_t>(user.gid);
    ASSERT_EQ(chown(dir.Path().c_str(), uid, gid), 0);
    for (const auto& [name, bytes] : test::Snapshot(dir.Path())) {
      ASSERT_EQ(chown((dir / name).c_str(), uid, gid), 0);
    }
  }
  test::ProgramLimits limits;
  limits.user = user.uid;
  const auto before = test::Snapshot(dir.Path());
  const test::ProgramResult run =
      test::RunProgram(VDNIGHT_PATH, {"vorandia.cfg"}, dir.Path(), limits);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err.rfind("Permission denied in module VDNIGHT at address ", 0), 0u) << run.err;
  EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
  EXPECT_EQ(test::Snapshot(dir.Path()), before);
}

}  // namespace
}  // namespace vd
