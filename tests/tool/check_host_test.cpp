// SPDX-License-Identifier: MIT
// check predicts what the host will refuse the run: a file or directory the run must change
// that this user may not is the stop vdnight's commit would meet, with vdnight's line, and a
// file system with less room than the commit writes is a warning.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/fs_wrapper.h"
#include "support/game_builder.h"
#include "support/test_support.h"
#include "tool/tool_run.h"

namespace vd {
namespace {

using test::GameBuilder;
using test::RunProgram;
using test::TempDir;

TEST(CheckHost, WhatTheUserMayNotChangeIsVdnightsStop) {
  const int64_t user = test::UnprivilegedUser();
  if (user < 0) GTEST_SKIP() << test::UnprivilegedAccount().whyNone;
  const struct {
    const char* what;
    const char* locked;  // made read-only, relative to the temporary directory
    const char* plain;   // the plain bulletin's name in the configuration
  } cases[] = {
      {"a record file", "game/Empire.vda", "vdbull.txt"},
      {"a news file", "game/Today.Vda", "vdbull.txt"},
      {"the game directory, where the journal goes", "game", "vdbull.txt"},
      {"the directory of a bulletin", "pub", "../pub/vd.txt"},
      {"nothing", nullptr, "vdbull.txt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir tmp;
    const std::string game = tmp / "game";
    std::filesystem::create_directories(game);
    std::filesystem::create_directories(tmp / "pub");
    GameBuilder g = GameBuilder::Small();
    g.config = GameBuilder::Config("4", "2", "0", c.plain);
    g.WriteTo(game);
    test::WriteFile(game + "/Today.Vda", "old news\r\n");
    // Everything open to the user, but the one thing locked.
    chmod(tmp.Path().c_str(), 0755);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(tmp.Path())) {
      chmod(entry.path().c_str(), entry.is_directory() ? 0777 : 0666);
    }
    chmod(game.c_str(), 0777);
    chmod((tmp / "pub").c_str(), 0777);
    if (c.locked != nullptr) {
      const std::string locked = tmp / c.locked;
      chmod(locked.c_str(), std::filesystem::is_directory(locked) ? 0555 : 0444);
    }
    test::ProgramLimits limits;
    limits.user = user;
    const auto before = test::Snapshot(tmp.Path());
    const auto checked = RunProgram(VDTOOL_PATH, {"check", "."}, game, limits);
    const auto night = RunProgram(VDNIGHT_PATH, {"--seed", "1", "vorandia.cfg"}, game, limits);
    if (c.locked == nullptr) {
      EXPECT_EQ(checked.status, 0) << checked.out << checked.err;
      EXPECT_EQ(night.status, 0) << night.err;
      continue;
    }
    ASSERT_EQ(night.status, 1);
    EXPECT_NE(night.err.find("Permission denied in module VDNIGHT at address "), std::string::npos)
        << night.err;
    EXPECT_EQ(checked.status, 1) << checked.out << checked.err;
    EXPECT_NE(checked.out.find("\nstop: " + night.err), std::string::npos) << checked.out;
    EXPECT_EQ(test::Snapshot(tmp.Path()), before);
  }
}

// A host that reports little room where the game lies.
class SmallDisk : public FsWrapper {
 public:
  SmallDisk(Fs& disk, uint64_t free) : FsWrapper(disk), free_(free) {}
  std::optional<uint64_t> FreeSpace(const std::string&) override { return free_; }

 private:
  uint64_t free_;
};

TEST(CheckHost, LessRoomThanTheCommitWritesIsAWarning) {
  TempDir dir;
  GameBuilder::Small().WriteTo(dir.Path());
  const auto posix = MakePosixFs();
  SmallDisk small(*posix, 1000);
  const auto tight = test::Tool(small, {"check", dir.Path()});
  EXPECT_EQ(tight.status, 0) << tight.out;  // a warning: the run may still find the room
  const std::string warning =
      "warning: " + dir.Path() + ": its file system has 1000 bytes free, fewer than the ";
  const size_t at = tight.out.find(warning);
  ASSERT_NE(at, std::string::npos) << tight.out;
  const uint64_t written = std::stoull(tight.out.substr(at + warning.size()));
  EXPECT_GT(written, 1000u);
  EXPECT_NE(tight.out.find(" the run will write (its journal and the game files): vdnight would "
                           "stop with Disk full\n"),
            std::string::npos);
  SmallDisk roomy(*posix, written);
  EXPECT_EQ(test::Tool(roomy, {"check", dir.Path()}).out.find("bytes free"), std::string::npos);
}

}  // namespace
}  // namespace vd
