// SPDX-License-Identifier: MIT
#include "platform/whole_file.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/faulty_fs.h"
#include "platform/memory_fs.h"

namespace vd {
namespace {

using Files = std::map<std::string, std::string>;

// A fault at each step of a replacement: before the rename the old page stays and nothing is
// left beside it (but what a crash leaves: the next replacement takes the next name); after it
// the new page is in place and the failure still reaches the caller.
TEST(ReplaceFile, AFailureAtEachStepLeavesTheOldFileOrTheNewOneAndNothingBeside) {
  struct Case {
    const char* what;
    FaultyFs::Mode mode;
    long failAt;
    Files left;
  };
  const Case cases[] = {
      {"making the new file", FaultyFs::Mode::kFail, 1, {{"www/page.html", "old"}}},
      {"syncing the new file", FaultyFs::Mode::kSyncFail, 1, {{"www/page.html", "old"}}},
      {"renaming it", FaultyFs::Mode::kFail, 2, {{"www/page.html", "old"}}},
      {"a crash at the rename",
       FaultyFs::Mode::kStop,
       2,
       {{"www/page.html", "old"}, {"www/page.html.tmp", "new"}}},
      {"syncing the directory", FaultyFs::Mode::kSyncFail, 2, {{"www/page.html", "new"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryFs disk;
    disk.AddDirectory("www");
    disk.AddFile("www/page.html", "old");
    FaultyFs faulty(disk, c.failAt, c.mode, FailureText::kDiskFull);
    if (c.mode == FaultyFs::Mode::kStop) {
      EXPECT_THROW(ReplaceFile(faulty, "www/page.html", "new"), SimulatedCrash);
    } else {
      EXPECT_THROW(ReplaceFile(faulty, "www/page.html", "new"), Failure);
    }
    EXPECT_EQ(disk.Files(), c.left);
  }
}

// Names beside the page that someone else holds are never written through or taken away.
TEST(ReplaceFile, TakenNamesBesideItAreLeftAlone) {
  MemoryFs disk;
  disk.AddDirectory("www");
  disk.AddFile("www/page.html", "old");
  disk.AddFile("www/page.html.tmp", "left by a crash");
  disk.AddFile("www/page.html.tmp.2", "planted");
  ReplaceFile(disk, "www/page.html", "new");
  EXPECT_EQ(disk.Files(), (Files{{"www/page.html", "new"},
                                 {"www/page.html.tmp", "left by a crash"},
                                 {"www/page.html.tmp.2", "planted"}}));
}

TEST(ReplaceFile, ADirectoryAtTheNameIsRefusedBeforeAnythingIsMade) {
  MemoryFs disk;
  disk.AddDirectory("www");
  disk.AddDirectory("www/page.html");
  EXPECT_THROW(ReplaceFile(disk, "www/page.html", "new"), Failure);
  EXPECT_TRUE(disk.Files().empty());
}

// The question is answered by trying, and the try leaves the directory as it was.
TEST(WhyNotReplaceable, SaysWhyOrNothingAndLeavesNoFileBehind) {
  MemoryFs disk;
  disk.AddDirectory("www");
  disk.AddFile("www/page.html", "old");
  disk.AddDirectory("www/dir.html");
  EXPECT_EQ(WhyNotReplaceable(disk, "www/page.html"), "");
  EXPECT_EQ(WhyNotReplaceable(disk, "www/new.html"), "");
  EXPECT_EQ(WhyNotReplaceable(disk, "gone/page.html"), "Path not found (gone)");
  EXPECT_EQ(WhyNotReplaceable(disk, "www/dir.html"), "it is a directory");
  FaultyFs full(disk, 1, FaultyFs::Mode::kFail, FailureText::kDiskFull);
  EXPECT_EQ(WhyNotReplaceable(full, "www/page.html"), "Disk full");
  EXPECT_EQ(disk.Files(), (Files{{"www/page.html", "old"}}));
}

}  // namespace
}  // namespace vd
