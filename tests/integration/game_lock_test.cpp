// SPDX-License-Identifier: MIT
// The built programs at once on one game: readers never stop a night nor each other, a second
// night fails at once, and a reader sees a whole month or none of it.
#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <map>
#include <string>
#include <vector>

#include "platform/directory_lock.h"
#include "support/test_support.h"

namespace vd {
namespace {

using test::ProgramResult;
using test::RunProgram;
using test::Snapshot;
using test::TempDir;

using Files = std::map<std::string, std::string>;

// A galaxy whose busy month takes a while (a tenth of a second or so), so two programs
// started together meet.
void MakeGalaxy(const std::string& dir) {
  const auto made = RunProgram(VDTOOL_PATH,
                               {"new", dir, "--systems", "8000", "--empires", "4000", "--players",
                                "4000", "--seed", "3", "--fleets", "busy"},
                               ".");
  ASSERT_EQ(made.status, 0) << made.err;
}

void Restore(const std::string& dir, const Files& files) {
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    std::filesystem::remove_all(entry.path());
  for (const auto& [name, bytes] : files) test::WriteFile(dir + "/" + name, bytes);
}

std::future<ProgramResult> Start(const char* program, std::vector<std::string> args,
                                 const std::string& cwd) {
  return std::async(std::launch::async, [=] {
    test::ProgramLimits limits;
    limits.seconds = 120;
    return RunProgram(program, args, cwd, limits);
  });
}

const std::vector<std::string> kNight = {"--seed", "11", "vorandia.cfg"};

struct Game {
  TempDir temp;
  std::string dir = temp / "game";
  Files before;  // P
  Files after;   // R: the month seed 11 resolves
  std::string showBefore, showAfter;
};

void Prepare(Game& game) {
  MakeGalaxy(game.dir);
  game.before = Snapshot(game.dir);
  game.showBefore = RunProgram(VDTOOL_PATH, {"show", game.dir}, ".").out;
  ASSERT_EQ(RunProgram(VDNIGHT_PATH, kNight, game.dir).status, 0);
  game.after = Snapshot(game.dir);
  game.showAfter = RunProgram(VDTOOL_PATH, {"show", game.dir}, ".").out;
  ASSERT_NE(game.showBefore, game.showAfter);
}

TEST(GameLock, ReadersStartedJustBeforeTheNightNeverStopIt) {
  Game game;
  Prepare(game);
  const std::string db = game.temp / "history.sqlite";
  const std::vector<std::vector<std::string>> readers = {
      {"show", game.dir},
      {"standings", game.dir},
      {"check", game.dir},
      {"rehearse", game.dir},
      {"history", "record", game.dir, "--db", db}};
  for (int round = 0; round < 3; ++round) {
    for (const auto& reader : readers) {
      Restore(game.dir, game.before);
      // Two of the same reader and one night, started together.
      auto first = Start(VDTOOL_PATH, reader, ".");
      auto second = Start(VDTOOL_PATH, reader, ".");
      auto night = Start(VDNIGHT_PATH, kNight, game.dir);
      const ProgramResult month = night.get();
      EXPECT_EQ(month.status, 0) << reader[0] << ": " << month.err;
      EXPECT_EQ(month.err, "");
      EXPECT_TRUE(Snapshot(game.dir) == game.after) << reader[0] << ": not exactly the month";
      for (auto* started : {&first, &second}) {
        const ProgramResult read = started->get();
        if (read.status == 0) {
          // Either month whole, never half of each.
          if (reader[0] == "show") {
            EXPECT_TRUE(read.out == game.showBefore || read.out == game.showAfter);
          }
        } else {
          // Only a reader that starts while the month runs is turned away, in one line.
          EXPECT_EQ(read.status, 1) << reader[0] << ": " << read.err;
          EXPECT_NE(read.err.find("is in use by a run of the month)\n"), std::string::npos)
              << read.err;
          EXPECT_EQ(read.err.find('\n'), read.err.size() - 1) << read.err;
        }
      }
    }
  }
}

TEST(GameLock, ReadersDoNotStopEachOtherAndANightWaitsForThem) {
  Game game;
  Prepare(game);
  Restore(game.dir, game.before);
  const auto fs = MakePosixFs();
  std::future<ProgramResult> night;
  {
    // A reader holding the lock (a `standings` reading, say): every other reader still reads.
    const auto reading = LockForReading(*fs, game.dir);
    for (const char* command : {"show", "standings", "check", "rehearse"}) {
      const auto read = RunProgram(VDTOOL_PATH, {command, game.dir}, ".");
      EXPECT_EQ(read.status, 0) << command << ": " << read.err;
    }
    night = Start(VDNIGHT_PATH, kNight, game.dir);
  }
  const ProgramResult month = night.get();
  EXPECT_EQ(month.status, 0) << month.err;
  EXPECT_TRUE(Snapshot(game.dir) == game.after) << "not exactly the month";
}

TEST(GameLock, TwoNightsAtOnceResolveOneMonth) {
  Game game;
  Prepare(game);
  const std::string line = "Permission denied in module VDNIGHT at address game directory " +
                           game.dir + " is in use by another run\n";
  for (int round = 0; round < 4; ++round) {
    Restore(game.dir, game.before);
    std::future<ProgramResult> first, second;
    {
      // Half the rounds start while a reader holds the lock, so both nights wait for it.
      const auto fs = MakePosixFs();
      const auto reading = round % 2 == 0 ? LockForReading(*fs, game.dir) : nullptr;
      first = Start(VDNIGHT_PATH, kNight, game.dir);
      second = Start(VDNIGHT_PATH, kNight, game.dir);
    }
    const ProgramResult a = first.get();
    const ProgramResult b = second.get();
    EXPECT_EQ(a.status + b.status, 1) << a.err << b.err;
    EXPECT_EQ(a.err + b.err, line);
    EXPECT_TRUE(Snapshot(game.dir) == game.after) << "not exactly one month";
  }
  // A night at work holds the lock: a second one stops at once, the game as it was.
  Restore(game.dir, game.before);
  const auto fs = MakePosixFs();
  InstantClock clock;
  const auto running = LockForRun(*fs, clock, game.dir);
  const ProgramResult second = RunProgram(VDNIGHT_PATH, kNight, game.dir);
  EXPECT_EQ(second.status, 1);
  EXPECT_EQ(second.err, line);
  EXPECT_TRUE(Snapshot(game.dir) == game.before) << "the game changed";
}

}  // namespace
}  // namespace vd
