// SPDX-License-Identifier: MIT
// The night's record of its last month: which time counts, and what a damaged record reads as.
#include "tool/last_month.h"

#include <gtest/gtest.h>

#include "platform/memory_fs.h"

namespace vd {
namespace {

TEST(LastMonth, AMonthBegunAndNotReportedCountsWhenTheGameHasRunIt) {
  const struct {
    const char* what;
    const char* record;
    int16_t monthsRun;  // the game now
    std::optional<std::time_t> last;
  } cases[] = {
      {"no record", nullptr, 5, std::nullopt},
      {"an empty record", "", 5, std::nullopt},
      {"a month resolved", "resolved 1000\n", 5, 1000},
      {"begun, and the game has run it since", "resolved 1000\nstarted 2000 4\n", 5, 2000},
      {"begun on a game that had none", "started 2000 0\n", 1, 2000},
      {"begun, and the game has not run it (it stopped)", "resolved 1000\nstarted 2000 5\n", 5,
       1000},
      {"begun, the months counter wrapping", "started 2000 32767\n", -32768, 2000},
      {"damaged lines are passed over", "resolved x\nstarted 2000\nresolved 1500\n", 5, 1500},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryFs fs;
    if (c.record != nullptr) fs.AddFile(kLastMonthFile, c.record);
    EXPECT_EQ(ReadLastMonth(fs, kLastMonthFile).LastResolved(c.monthsRun), c.last);
  }
}

TEST(LastMonth, WrittenItReadsBackTheSame) {
  MemoryFs fs;
  LastMonth last;
  last.resolved = 1798948812;
  last.started = 1799035212;
  last.monthsRunBefore = 27;
  WriteLastMonth(fs, kLastMonthFile, last);
  EXPECT_EQ(fs.Read(kLastMonthFile), "resolved 1798948812\nstarted 1799035212 27\n");
  const LastMonth read = ReadLastMonth(fs, kLastMonthFile);
  EXPECT_EQ(read.resolved, last.resolved);
  EXPECT_EQ(read.started, last.started);
  EXPECT_EQ(read.monthsRunBefore, 27);
  // Only the record is left: the file it was written through is gone.
  EXPECT_EQ(fs.List("."), std::vector<std::string>{kLastMonthFile});
}

}  // namespace
}  // namespace vd
