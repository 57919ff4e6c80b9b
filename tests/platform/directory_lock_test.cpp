// SPDX-License-Identifier: MIT
// The game directory's lock: readers share it, a run holds it alone, a run waits for readers.
#include "platform/directory_lock.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/failure.h"
#include "platform/memory_fs.h"
#include "support/test_support.h"

namespace vd {
namespace {

// Time that passes only by waiting; each wait first runs `onWait` (a reader letting go).
class TestClock : public InstantClock {
 public:
  std::function<void()> onWait;
  int waits = 0;
  void Wait(std::chrono::milliseconds time) override {
    ++waits;
    if (onWait) onWait();
    InstantClock::Wait(time);
  }
};

// The host's file system on a temporary directory, and the in-memory one.
struct LockPlace {
  std::unique_ptr<test::TempDir> temp;
  std::unique_ptr<Fs> fs;
  std::string dir;
};

std::vector<std::function<LockPlace()>> Places() {
  return {[] {
            LockPlace place;
            place.temp = std::make_unique<test::TempDir>();
            place.fs = MakePosixFs();
            place.dir = place.temp->Path();
            return place;
          },
          [] {
            LockPlace place;
            auto memory = std::make_unique<MemoryFs>();
            memory->AddDirectory("games/vd");
            place.fs = std::move(memory);
            place.dir = "games/vd";
            return place;
          }};
}

std::string PlaceOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const Failure& failure) {
    return failure.Text() + ": " + failure.Place();
  }
  return "no failure";
}

TEST(DirectoryLock, ReadersShareARunIsAlone) {
  for (const auto& make : Places()) {
    LockPlace place = make();
    Fs& fs = *place.fs;
    TestClock clock;
    const std::string busy = "Permission denied: game directory " + place.dir;
    {
      const auto first = LockForReading(fs, place.dir);
      const auto second = LockForReading(fs, place.dir);  // readers never stop each other
      EXPECT_NE(first, nullptr);
      EXPECT_NE(second, nullptr);
    }
    {
      const auto run = LockForRun(fs, clock, place.dir);
      // Another run fails at once, without waiting; so does a reader, who would see a month
      // half-written.
      EXPECT_EQ(PlaceOf([&] { LockForRun(fs, clock, place.dir); }),
                busy + " is in use by another run");
      EXPECT_EQ(clock.waits, 0);
      EXPECT_EQ(PlaceOf([&] { LockForReading(fs, place.dir); }),
                busy + " is in use by a run of the month");
    }
    // Let go when destroyed.
    EXPECT_NE(LockForReading(fs, place.dir), nullptr);
    EXPECT_NE(LockForRun(fs, clock, place.dir), nullptr);
  }
}

TEST(DirectoryLock, ARunWaitsForReadersForABoundedTime) {
  for (const auto& make : Places()) {
    LockPlace place = make();
    Fs& fs = *place.fs;
    {
      // Two readers, who finish after the run's third and fifth try.
      auto first = LockForReading(fs, place.dir);
      auto second = LockForReading(fs, place.dir);
      TestClock clock;
      clock.onWait = [&] {
        if (clock.waits == 3) first.reset();
        if (clock.waits == 5) second.reset();
      };
      const auto run = LockForRun(fs, clock, place.dir);
      EXPECT_NE(run, nullptr);
      EXPECT_EQ(clock.waits, 5);
      EXPECT_EQ(clock.Now(), 5 * kReadersRetry);
    }
    {
      // A reader who never finishes: the run gives up once the wait is over, not before.
      const auto reader = LockForReading(fs, place.dir);
      TestClock clock;
      EXPECT_EQ(PlaceOf([&] { LockForRun(fs, clock, place.dir); }),
                "Permission denied: game directory " + place.dir +
                    " was still being read after 30 seconds");
      EXPECT_EQ(clock.Now(), kReadersWait);
    }
    {
      // A run that starts while the first waits is another run: the first fails at once.
      auto reader = LockForReading(fs, place.dir);
      std::unique_ptr<DirectoryLock> other;
      TestClock clock;
      clock.onWait = [&] {
        reader.reset();
        if (other == nullptr) other = LockForRun(fs, clock, place.dir);
      };
      EXPECT_EQ(PlaceOf([&] { LockForRun(fs, clock, place.dir); }),
                "Permission denied: game directory " + place.dir + " is in use by another run");
      EXPECT_EQ(clock.waits, 1);
    }
    {
      // Two runs waiting for the same reader: the first runs its month while the second waits
      // between two tries; the second, finding the month changed, fails as a second run.
      auto reader = LockForReading(fs, place.dir);
      std::string month = "month 7";
      TestClock clock;
      clock.onWait = [&] {
        reader.reset();
        const auto first = LockForRun(fs, clock, place.dir, [&] { return month; });
        month = "month 8";
      };
      EXPECT_EQ(PlaceOf([&] { LockForRun(fs, clock, place.dir, [&] { return month; }); }),
                "Permission denied: game directory " + place.dir + " is in use by another run");
      // With the month as it was, the lock is had.
      EXPECT_NE(LockForRun(fs, clock, place.dir, [&] { return month; }), nullptr);
    }
  }
}

}  // namespace
}  // namespace vd
