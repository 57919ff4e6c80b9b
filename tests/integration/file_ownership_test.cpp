// A run rewrites the game files in place: each keeps its inode, and with it its owner, group and
// mode, so a run by root from cron leaves the door's files writable for the board's user.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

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

}  // namespace
}  // namespace vd
