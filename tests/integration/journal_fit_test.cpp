// SPDX-License-Identifier: MIT
// A journal left by a killed night is put back only onto the game it was written for, as that
// night left it: not onto a backup put back since, not onto another game, not when its head is
// damaged and the files show its commit at work. vdnight and vdtool check say the same line.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "maint/maintenance.h"
#include "platform/console.h"
#include "platform/faulty_fs.h"
#include "platform/random.h"
#include "support/test_support.h"

namespace vd {
namespace {

using test::RunProgram;
using test::Snapshot;
using test::TempDir;
using Files = std::map<std::string, std::string>;

const std::vector<std::string> kNight = {"--seed", "11", "vorandia.cfg"};

void MakeGame(const std::string& dir, const char* seed) {
  ASSERT_EQ(RunProgram(VDTOOL_PATH,
                       {"new", dir, "--systems", "400", "--empires", "60", "--players", "60",
                        "--seed", seed, "--fleets", "busy"},
                       ".")
                .status,
            0);
}

// The month on `dir` killed once its journal is sealed and some game files are written: the
// journal stays, the game half-written.
void KillANightHalfway(const std::string& dir) {
  char here[4096];
  ASSERT_NE(getcwd(here, sizeof here), nullptr);
  ASSERT_EQ(chdir(dir.c_str()), 0);
  const auto disk = MakePosixFs();
  long changes = 0;
  {
    // How many changes a whole month makes, on a copy of nothing: counted, then undone.
    const Files before = Snapshot(".");
    FaultyFs counting(*disk, std::numeric_limits<long>::max(), FaultyFs::Mode::kStop);
    RecordingConsole console;
    RunRandom random(11);
    RunMaintenanceLocked(counting, console, random, "vorandia.cfg");
    changes = counting.ChangesSeen();
    for (const auto& [name, bytes] : before) test::WriteFile(name, bytes);
    for (const auto& [name, bytes] : Snapshot("."))
      if (before.count(name) == 0) unlink(name.c_str());
  }
  FaultyFs faulty(*disk, changes - 3, FaultyFs::Mode::kStop);
  RecordingConsole console;
  RunRandom random(11);
  EXPECT_THROW(RunMaintenanceLocked(faulty, console, random, "vorandia.cfg"), SimulatedCrash);
  ASSERT_EQ(chdir(here), 0);
  ASSERT_TRUE(test::FileExists(dir + "/vdnight.journal"));
}

// vdnight and vdtool check on the game: both stop with `line`, nothing written in the game or
// beside it.
void ExpectRefused(const std::string& dir, const std::string& line) {
  const std::string around = std::filesystem::path(dir).parent_path();
  const Files before = Snapshot(around);
  const auto night = RunProgram(VDNIGHT_PATH, kNight, dir);
  EXPECT_EQ(night.status, 1);
  EXPECT_EQ(night.err, line);
  EXPECT_TRUE(Snapshot(around) == before) << "the night wrote";
  const auto checked = RunProgram(VDTOOL_PATH, {"check", dir}, ".");
  EXPECT_EQ(checked.status, 1);
  EXPECT_NE((checked.out + checked.err).find(line), std::string::npos)
      << checked.out << checked.err;
  EXPECT_TRUE(Snapshot(around) == before) << "check wrote";
}

std::string Misfit(const std::string& what) {
  return "Device I/O error in module VDNIGHT at address vdnight.journal does not fit the game "
         "files: " +
         what +
         " changed since the interrupted run (a backup put back, or another game's journal); "
         "if the game is as it should be, delete vdnight.journal, else restore the game from a "
         "backup (the journal is kept)\n";
}

const std::string kDamaged =
    "Device I/O error in module VDNIGHT at address vdnight.journal is damaged and cannot be "
    "rolled back; restore the game files from a backup, then delete vdnight.journal\n";

TEST(JournalFit, TheKilledNightsOwnJournalRollsBackThenTheMonthRuns) {
  TempDir temp;
  const std::string dir = temp / "game";
  MakeGame(dir, "5");
  const Files before = Snapshot(dir);
  ASSERT_EQ(RunProgram(VDNIGHT_PATH, kNight, dir).status, 0);
  const Files after = Snapshot(dir);
  for (const auto& [name, bytes] : before) test::WriteFile(dir + "/" + name, bytes);
  for (const auto& [name, bytes] : after)
    if (before.count(name) == 0) unlink((dir + "/" + name).c_str());
  KillANightHalfway(dir);
  ASSERT_FALSE(Snapshot(dir) == before);
  const auto night = RunProgram(VDNIGHT_PATH, kNight, dir);
  EXPECT_EQ(night.status, 0) << night.err;
  EXPECT_TRUE(Snapshot(dir) == after) << "not exactly the month";
}

TEST(JournalFit, ABackupPutBackOverAPendingJournalIsRefused) {
  TempDir temp;
  const std::string dir = temp / "game";
  MakeGame(dir, "5");
  // The backup is of a month before: the sysop restores it after a night was killed.
  ASSERT_EQ(RunProgram(VDNIGHT_PATH, {"--seed", "3", "vorandia.cfg"}, dir).status, 0);
  const Files backup = Snapshot(dir);
  ASSERT_EQ(RunProgram(VDNIGHT_PATH, {"--seed", "4", "vorandia.cfg"}, dir).status, 0);
  KillANightHalfway(dir);
  for (const auto& [name, bytes] : backup) test::WriteFile(dir + "/" + name, bytes);
  ExpectRefused(dir, Misfit("Date.Vda"));
}

TEST(JournalFit, AnotherGamesPendingJournalIsRefused) {
  TempDir temp;
  const std::string dir = temp / "game";
  const std::string other = temp / "other";
  MakeGame(dir, "5");
  MakeGame(other, "5");  // the same galaxy, byte for byte, elsewhere
  KillANightHalfway(other);
  test::WriteFile(dir + "/vdnight.journal", test::ReadFile(other + "/vdnight.journal"));
  ExpectRefused(dir, Misfit("the game directory"));
}

TEST(JournalFit, AJournalWithADamagedHeadOnAHalfWrittenGameIsDamaged) {
  TempDir temp;
  const std::string dir = temp / "game";
  MakeGame(dir, "5");
  KillANightHalfway(dir);
  const std::string journal = test::ReadFile(dir + "/vdnight.journal");
  const size_t head = 42;  // magic, length, its checksum, seal
  for (size_t kept = 0; kept < head; ++kept) {
    SCOPED_TRACE(kept);
    // The head cut to `kept` bytes (the body right after them), the rest of it lost (zeros),
    // or one byte changed there.
    for (const int damage : {0, 1, 2}) {
      std::string damaged = journal;
      if (damage == 0) {
        damaged.erase(kept, head - kept);
      } else if (damage == 1) {
        damaged.replace(kept, head - kept, head - kept, '\0');
      } else {
        damaged[kept] = static_cast<char>(damaged[kept] ^ 0x10);
      }
      test::WriteFile(dir + "/vdnight.journal", damaged);
      ExpectRefused(dir, kDamaged);
    }
  }
}

}  // namespace
}  // namespace vd
