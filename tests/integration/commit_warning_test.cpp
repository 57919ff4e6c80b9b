// SPDX-License-Identifier: MIT
// The exit status says whether the new month is in the files: once the journal is gone the month
// stands, and a failure after that is a warning, not a failed run.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "maint/maintenance.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/faulty_fs.h"
#include "platform/memory_fs.h"
#include "platform/random.h"
#include "support/test_support.h"

namespace vd {
namespace {

const std::string kFixture = std::string(VD_FIXTURE_DIR) + "/same_bytes";

struct Month {
  int status = -1;
  std::string failure;
  std::string err;
  std::map<std::string, std::string> files;
  long syncs = 0;
};

// One month of the fixture's game with the n-th sync failing.
Month RunWithSyncFailing(long n) {
  MemoryFs fs;
  for (const auto& [name, bytes] : test::Snapshot(kFixture + "/before")) fs.AddFile(name, bytes);
  FaultyFs faulty(fs, n, FaultyFs::Mode::kSyncFail, FailureText::kDeviceIoError);
  RecordingConsole console;
  RunRandom random(1001);
  Month month;
  testing::internal::CaptureStderr();
  try {
    InstantClock clock;
    month.status = RunMaintenance(faulty, console, random, "VORANDIA.CFG", clock);
  } catch (const Failure& failure) {
    month.status = 1;
    month.failure = failure.Text();
  }
  month.err = testing::internal::GetCapturedStderr();
  month.files = fs.Files();
  month.syncs = faulty.SyncsSeen();
  return month;
}

TEST(Vdnight, ExitStatusIsZeroExactlyWhenTheNewMonthIsInTheFiles) {
  const Month clean = RunWithSyncFailing(0);
  ASSERT_EQ(clean.status, 0);
  ASSERT_EQ(clean.err, "");
  std::map<std::string, std::string> before;
  for (const auto& [name, bytes] : test::Snapshot(kFixture + "/before")) before[name] = bytes;
  ASSERT_GT(clean.syncs, 2);
  for (long n = 1; n <= clean.syncs; ++n) {
    SCOPED_TRACE("sync " + std::to_string(n) + " fails");
    const Month month = RunWithSyncFailing(n);
    if (n < clean.syncs) {
      EXPECT_EQ(month.status, 1);
      EXPECT_EQ(month.failure, "Device I/O error");
      EXPECT_EQ(month.files, before);
    } else {
      // The last sync makes the journal's removal durable: the month is written already.
      EXPECT_EQ(month.status, 0);
      EXPECT_EQ(month.files, clean.files);
      EXPECT_EQ(month.err,
                "VDNIGHT warning: the new month is written but may not be on disk yet (Device "
                "I/O error syncing the game directory)\n");
    }
  }
}

}  // namespace
}  // namespace vd
