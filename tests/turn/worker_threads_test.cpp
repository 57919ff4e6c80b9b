// SPDX-License-Identifier: MIT
#include "turn/worker_threads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

namespace vd {
namespace {

// Every Start runs every part exactly once, and Wait returns only when all have ended: each
// part's count matches the rounds, and the work of a round is all done when Wait returns.
TEST(WorkerThreads, EachStartRunsEveryPartOnceAndWaitSeesThemEnd) {
  constexpr int kParts = 5;
  constexpr int kRounds = 200;
  std::vector<std::atomic<int>> runs(kParts);
  std::atomic<long> work{0};
  WorkerThreads crew(kParts, [&](int part) {
    runs[static_cast<size_t>(part)].fetch_add(1);
    for (int i = 0; i < 100; ++i) work.fetch_add(1);
  });
  ASSERT_EQ(crew.Count(), kParts);
  for (int round = 1; round <= kRounds; ++round) {
    crew.Start();
    crew.Wait();
    ASSERT_EQ(work.load(), 100L * kParts * round);
    for (const std::atomic<int>& n : runs) ASSERT_EQ(n.load(), round);
  }
}

// Threads that were never given a job, or are between jobs, end with the crew.
TEST(WorkerThreads, EndWithTheCrewWhetherOrNotStarted) {
  std::atomic<int> calls{0};
  {
    WorkerThreads idle(3, [&](int) { calls.fetch_add(1); });
  }
  {
    WorkerThreads once(3, [&](int) { calls.fetch_add(1); });
    once.Start();
    once.Wait();
  }
  EXPECT_EQ(calls.load(), 3);
}

}  // namespace
}  // namespace vd
