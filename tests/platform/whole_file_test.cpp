// SPDX-License-Identifier: MIT
#include "platform/whole_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/faulty_fs.h"
#include "platform/memory_fs.h"
#include "support/test_support.h"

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

// A page given as the system's /dev/null, or any device or FIFO, is never renamed over: the
// check says so before the night's month, and a replacement is refused with nothing made.
TEST(ReplaceFile, ADeviceOrAFifoAtTheNameIsNeverReplaced) {
  struct Case {
    const char* what;
    std::function<int(const char*)> make;
  };
  const Case cases[] = {
      {"a FIFO", [](const char* p) { return mkfifo(p, 0644); }},
      {"a device like /dev/null",
       [](const char* p) { return mknod(p, S_IFCHR | 0666, makedev(1, 3)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir dir;
    const std::string page = dir / "page.html";
    if (c.make(page.c_str()) != 0) continue;  // not allowed here (a device needs root)
    const std::unique_ptr<Fs> disk = MakePosixFs();
    EXPECT_EQ(WhyNotReplaceable(*disk, page), "it is not a regular file");
    EXPECT_THROW(ReplaceFile(*disk, page, "new"), Failure);
    struct stat st {};
    ASSERT_EQ(lstat(page.c_str(), &st), 0);
    EXPECT_FALSE(S_ISREG(st.st_mode));
    EXPECT_EQ(disk->List(dir.Path()), (std::vector<std::string>{"page.html"}));
  }
}

}  // namespace
}  // namespace vd
