// SPDX-License-Identifier: MIT
// Tests of the game store: staging, the commit, its journal, faults and power cuts.
#include "game/store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <new>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "game/records.h"
#include "platform/failure.h"
#include "platform/faulty_fs.h"
#include "platform/memory_fs.h"
#include "support/journal_layouts.h"
#include "support/test_support.h"

namespace vd {
namespace {

using test::FailureText;

TEST(RecordFile, ReadsZerosPastTheEndAndLengthensOnWrite) {
  MemoryFs fs;
  fs.AddFile("Squadron.vda", std::string("\x01\x02\x03", 3));
  GameStore store(fs, ".", nullptr);
  store.Begin();
  RecordFile& file = store.OpenRecords("Squadron.vda", 2);
  EXPECT_EQ(file.Read(1), std::string("\x01\x02", 2));
  EXPECT_EQ(file.Read(2), std::string("\x03\x00", 2));  // partly past the end
  EXPECT_EQ(file.Read(9), std::string(2, '\0'));
  file.Write(4, "ab");
  store.Commit();
  EXPECT_EQ(fs.Files().at("Squadron.vda"), std::string("\x01\x02\x03\x00\x00\x00"
                                                       "ab",
                                                       8));
}

TEST(RecordFile, RecordZeroIsBadRecordNumberAndNamesThePlace) {
  MemoryFs fs;
  Place place;
  place.Set("MoveSquadrons", "slot", 17);
  GameStore store(fs, ".", &place);
  store.Begin();
  RecordFile& file = store.OpenRecords("Planet.vda", 66);
  try {
    file.Read(0);
    FAIL() << "record 0 was read";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.Text(), "Bad record number");
    EXPECT_EQ(failure.Place(), "MoveSquadrons, slot 17");
  }
  EXPECT_EQ(FailureText([&] { file.Write(-1, std::string(66, 'x')); }), "Bad record number");
}

TEST(GameStore, FindsFilesInAnyLetterCaseAndCreatesMissingOnesAsNamed) {
  MemoryFs fs;
  fs.AddFile("EMPIRE.VDA", std::string(104, 'e'));
  GameStore store(fs, ".", nullptr);
  store.Begin();
  EXPECT_EQ(store.OpenRecords("Empire.vda", 104).Read(1), std::string(104, 'e'));
  store.OpenRecords("Planet.vda", 66);
  store.Commit();
  EXPECT_EQ(fs.Files().count("Empire.vda"), 0u);
  EXPECT_EQ(fs.Files().at("Planet.vda"), "");  // created, empty
}

TEST(GameStore, TextFilesFollowTheOpenRules) {
  MemoryFs fs;
  GameStore store(fs, ".", nullptr);
  store.Begin();
  EXPECT_EQ(FailureText([&] { store.ReadText("Today.Vda"); }), "File not found");
  EXPECT_EQ(FailureText([&] { store.Delete("Today.Vda"); }), "File not found");
  EXPECT_EQ(FailureText([&] { store.WriteText("nodir/bull.txt", "x"); }), "Path not found");
  store.AppendText("Today.Vda", "a\r\n");
  store.AppendText("Today.Vda", "b\r\n");
  EXPECT_EQ(store.ReadText("Today.Vda"), "a\r\nb\r\n");
  store.WriteText("bull.txt", "one");
  store.WriteText("bull.txt", "two");
  store.Delete("Today.Vda");
  EXPECT_FALSE(store.Exists("Today.Vda"));
  store.Commit();
  EXPECT_EQ(fs.Files().count("Today.Vda"), 0u);
  EXPECT_EQ(fs.Files().at("bull.txt"), "two");
}

// A record file is never deleted: its records are written back in ranges, and a file with no
// bytes could not be put back by the journal. The refusal changes nothing, whatever the letter
// case of the name.
TEST(GameStore, DeleteRefusesARecordFile) {
  MemoryFs fs;
  fs.AddFile("Empire.vda", std::string(104, 'e'));
  GameStore store(fs, ".", nullptr);
  store.Begin();
  store.OpenRecords("Empire.vda", 104).Write(2, std::string(104, 'x'));
  EXPECT_EQ(FailureText([&] { store.Delete("Empire.vda"); }), "Illegal function call");
  EXPECT_EQ(FailureText([&] { store.Delete("EMPIRE.VDA"); }), "Illegal function call");
  EXPECT_TRUE(store.Exists("Empire.vda"));
  store.Commit();
  EXPECT_EQ(fs.Files().at("Empire.vda"), std::string(104, 'e') + std::string(104, 'x'));
}

// Appends go to the file their name names whatever came between: another file's appends, a
// delete, a failed append.
TEST(GameStore, AppendedTextFollowsItsNameThroughOtherFilesAndADelete) {
  MemoryFs fs;
  fs.AddFile("Yesterdy.Vda", "old\r\n");
  GameStore store(fs, ".", nullptr);
  store.Begin();
  store.AppendText("Today.Vda", {"a", "b"}, "\r\n");
  EXPECT_EQ(FailureText([&] { store.AppendText("nodir/x.txt", "x"); }), "Path not found");
  EXPECT_EQ(FailureText([&] { store.AppendText("nodir/x.txt", "x"); }), "Path not found");
  store.AppendText("Yesterdy.Vda", "y\r\n");
  store.AppendText("Today.Vda", {"c"});
  store.Delete("Yesterdy.Vda");
  store.AppendText("Yesterdy.Vda", {"new", ""}, "\r\n");
  store.AppendText("Today.Vda", "\r\n");
  store.Commit();
  EXPECT_EQ(fs.Files().at("Today.Vda"), "ab\r\nc\r\n");
  EXPECT_EQ(fs.Files().at("Yesterdy.Vda"), "new\r\n");
}

TEST(GameStore, NothingReachesTheDiskBeforeCommit) {
  MemoryFs fs;
  fs.AddFile("Today.Vda", "old\r\n");
  const auto before = fs.Files();
  {
    GameStore store(fs, ".", nullptr);
    store.Begin();
    store.OpenRecords("Empire.vda", 104).Write(3, std::string(104, 'x'));
    store.Delete("Today.Vda");
    store.AppendText("Yesterdy.Vda", "old\r\n");
  }  // a run that fails never commits
  EXPECT_EQ(fs.Files(), before);
}

TEST(GameStore, SecondRunOnTheSameDirectoryIsRefused) {
  MemoryFs fs;
  GameStore first(fs, ".", nullptr);
  first.Begin();
  GameStore second(fs, ".", nullptr);
  EXPECT_EQ(FailureText([&] { second.Begin(); }), "Permission denied");
}

// A store that changes three files, creates one and deletes one.
void StageAMonth(GameStore& store) {
  store.OpenRecords("Empire.vda", 4).Write(2, "EEEE");
  store.OpenRecords("Planet.vda", 4).Write(1, "PPPP");
  store.Delete("Yesterdy.Vda");
  store.AppendText("Yesterdy.Vda", "today\r\n");
  store.Delete("Today.Vda");
  store.AppendText("Today.Vda", "January 1 \r\n");
  store.WriteText("bull.txt", "standings");
  store.OpenRecords("Message.Vda", 84);
}

MemoryFs GameBeforeTheMonth() {
  MemoryFs fs;
  fs.AddFile("Empire.vda", "eeee");
  fs.AddFile("Planet.vda", "pppp");
  fs.AddFile("Today.Vda", "today\r\n");
  fs.AddFile("Yesterdy.Vda", "yesterday\r\n");
  fs.AddFile("other.txt", "not ours");
  return fs;
}

std::map<std::string, std::string> FinishedMonth() {
  MemoryFs fs = GameBeforeTheMonth();
  GameStore store(fs, ".", nullptr);
  store.Begin();
  StageAMonth(store);
  store.Commit();
  return fs.Files();
}

TEST(GameStore, CommitWritesEveryChangeAndLeavesNoJournal) {
  const auto after = FinishedMonth();
  EXPECT_EQ(after.at("Empire.vda"), "eeeeEEEE");
  EXPECT_EQ(after.at("Planet.vda"), "PPPP");
  EXPECT_EQ(after.at("Yesterdy.Vda"), "today\r\n");
  EXPECT_EQ(after.at("Today.Vda"), "January 1 \r\n");
  EXPECT_EQ(after.at("bull.txt"), "standings");
  EXPECT_EQ(after.at("Message.Vda"), "");
  EXPECT_EQ(after.at("other.txt"), "not ours");
  EXPECT_EQ(after.count(GameStore::kJournalName), 0u);
}

TEST(GameStore, CommitInterruptedAtAnyWriteIsRolledBackByTheNextStart) {
  const auto before = GameBeforeTheMonth().Files();
  const auto finished = FinishedMonth();
  for (long k = 1;; ++k) {
    SCOPED_TRACE("stopped at change " + std::to_string(k));
    MemoryFs fs = GameBeforeTheMonth();
    FaultyFs faulty(fs, k, FaultyFs::Mode::kStop);
    bool stopped = false;
    {
      GameStore store(faulty, ".", nullptr);
      store.Begin();
      StageAMonth(store);
      try {
        store.Commit();
      } catch (const SimulatedCrash&) {
        stopped = true;
      }
    }
    if (!stopped) {
      EXPECT_EQ(fs.Files(), finished);
      break;
    }
    GameStore next(fs, ".", nullptr);
    next.Begin();
    const auto recovered = fs.Files();
    // Before the journal is gone the month is undone; after, it is complete.
    EXPECT_TRUE(recovered == before || recovered == finished);
    EXPECT_EQ(recovered.count(GameStore::kJournalName), 0u);
    ASSERT_LT(k, 100);
  }
}

TEST(GameStore, CommitThatFailsPartWayPutsEverythingBack) {
  const auto before = GameBeforeTheMonth().Files();
  for (long k = 1; k <= 8; ++k) {
    SCOPED_TRACE("disk full at change " + std::to_string(k));
    MemoryFs fs = GameBeforeTheMonth();
    FaultyFs faulty(fs, k, FaultyFs::Mode::kFail, FailureText::kDiskFull);
    GameStore store(faulty, ".", nullptr);
    store.Begin();
    StageAMonth(store);
    EXPECT_EQ(FailureText([&] { store.Commit(); }), "Disk full");
    EXPECT_EQ(fs.Files(), before);
  }
}

// Memory can run out while the game files are written, not only a Failure: that too is put
// back before it goes on to main().
TEST(GameStore, RunningOutOfMemoryPartWayPutsEverythingBack) {
  class OutOfMemoryAtWrite : public MemoryFs {
   public:
    void WriteAt(const std::string& path, uint64_t offset, std::string_view bytes) override {
      if (++writes_ == 2) throw std::bad_alloc();
      MemoryFs::WriteAt(path, offset, bytes);
    }

   private:
    int writes_ = 0;
  };
  OutOfMemoryAtWrite fs;
  const MemoryFs before = GameBeforeTheMonth();
  for (const auto& [name, bytes] : before.Files()) fs.AddFile(name, bytes);
  GameStore store(fs, ".", nullptr);
  store.Begin();
  StageAMonth(store);
  EXPECT_THROW(store.Commit(), std::bad_alloc);
  EXPECT_EQ(fs.Files(), before.Files());
}

TEST(GameStore, AnIncompleteJournalIsDiscarded) {
  MemoryFs fs = GameBeforeTheMonth();
  std::map<std::string, JournalEntry> entries;
  entries["Empire.vda"] = JournalEntry{"Empire.vda", true, "old"};
  std::string journal = EncodeJournal(entries);
  // As it was before its seal: a journal is sealed only once it is whole on the disk.
  const JournalSeal seal = SealJournal(journal.size());
  journal.replace(seal.offset, seal.bytes.size(), seal.bytes.size(), '\0');
  fs.AddFile(GameStore::kJournalName, journal.substr(0, journal.size() - 1));
  const auto before = GameBeforeTheMonth().Files();
  GameStore store(fs, ".", nullptr);
  store.Begin();
  EXPECT_EQ(fs.Files(), before);
}

// Without its seal a journal is judged by what its commit would have written: the files it can
// still read of that show no sign of it, so it goes, whatever else it names (a lost page read
// as a name, or a planted one); one whose game file holds the commit's bytes is damaged.
TEST(GameStore, AnUnsealedJournalIsDiscardedUnlessItsFilesShowItsCommit) {
  for (const bool written : {false, true}) {
    MemoryFs fs = GameBeforeTheMonth();
    const std::string empire(20, 'e');
    fs.AddFile("Empire.vda", empire);
    std::map<std::string, JournalEntry> entries;
    JournalEntry saved("Empire.vda", true, "");
    saved.length = empire.size();
    saved.newLength = empire.size();
    saved.ranges.push_back({0, empire.substr(0, 10), {JournalChunkSum("0123456789")}});
    entries["Empire.vda"] = saved;
    entries["../outside.txt"] = JournalEntry("../outside.txt", true, "planted");
    std::string journal = EncodeJournal(entries);
    const JournalSeal seal = SealJournal(journal.size());
    journal.replace(seal.offset, seal.bytes.size(), seal.bytes.size(), '\0');
    fs.AddFile(GameStore::kJournalName, journal);
    if (written) fs.WriteAt("Empire.vda", 0, "0123456789");
    const auto before = fs.Files();
    GameStore store(fs, ".", nullptr);
    if (written) {
      EXPECT_EQ(test::FailureText([&] { store.Begin(); }), "Device I/O error");
      EXPECT_EQ(fs.Files(), before);
    } else {
      store.Begin();
      auto expected = before;
      expected.erase(GameStore::kJournalName);
      EXPECT_EQ(fs.Files(), expected);
    }
  }
}

// Every way a power cut after the faulty file system stopped can leave the disk: each file
// whose change was not synced loses it or keeps it.
std::vector<std::map<std::string, std::string>> PowerCuts(const MemoryFs& fs,
                                                          const FaultyFs& faulty) {
  const size_t pending = faulty.Unsynced().size();
  EXPECT_LE(pending, 12u);
  std::vector<std::map<std::string, std::string>> states;
  for (unsigned long lost = 0; lost < (1ul << pending); ++lost) {
    MemoryFs copy = fs;
    faulty.PowerCut(copy, lost);
    states.push_back(copy.Files());
  }
  return states;
}

// The game directory after the next start has recovered `files`.
std::map<std::string, std::string> Recovered(const std::map<std::string, std::string>& files) {
  MemoryFs fs;
  for (const auto& [path, bytes] : files) fs.AddFile(path, bytes);
  GameStore next(fs, ".", nullptr);
  next.Begin();
  return fs.Files();
}

TEST(GameStore, PowerLostAtAnyStepOfTheCommitLeavesOneMonthOrTheOther) {
  const auto before = GameBeforeTheMonth().Files();
  const auto finished = FinishedMonth();
  for (long k = 1;; ++k) {
    SCOPED_TRACE("power lost at step " + std::to_string(k));
    MemoryFs fs = GameBeforeTheMonth();
    FaultyFs faulty(fs, k, FaultyFs::Mode::kPowerLoss);
    {
      GameStore store(faulty, ".", nullptr);
      store.Begin();
      StageAMonth(store);
      try {
        EXPECT_EQ(store.Commit(), "");
      } catch (const SimulatedCrash&) {
      }
    }
    const bool stopped = faulty.Stopped();
    for (const auto& disk : PowerCuts(fs, faulty)) {
      const auto recovered = Recovered(disk);
      if (stopped) {
        EXPECT_TRUE(recovered == before || recovered == finished);
      } else {
        // A commit that returned without a warning is on the disk whatever happens next.
        EXPECT_EQ(recovered, finished);
      }
      EXPECT_EQ(recovered.count(GameStore::kJournalName), 0u);
    }
    if (!stopped) break;
    ASSERT_LT(k, 200);
  }
}

TEST(GameStore, FailedSyncUndoesTheMonthOrWarnsOnceItStands) {
  const auto before = GameBeforeTheMonth().Files();
  const auto finished = FinishedMonth();
  for (long k = 1;; ++k) {
    SCOPED_TRACE("sync " + std::to_string(k) + " fails");
    MemoryFs fs = GameBeforeTheMonth();
    FaultyFs faulty(fs, k, FaultyFs::Mode::kSyncFail, FailureText::kDeviceIoError);
    std::string outcome;
    {
      GameStore store(faulty, ".", nullptr);
      store.Begin();
      StageAMonth(store);
      try {
        outcome = store.Commit().empty() ? "done" : "warned";
      } catch (const Failure& failure) {
        outcome = failure.Text();
      }
    }
    if (outcome == "done") {
      EXPECT_EQ(fs.Files(), finished);
      break;
    }
    // Failed: exactly as before, and durably so. Warned: the month is written, only the last
    // directory sync failed, so a power cut may still take it back.
    EXPECT_TRUE(outcome == "Device I/O error" || outcome == "warned") << outcome;
    EXPECT_EQ(fs.Files(), outcome == "warned" ? finished : before);
    for (const auto& disk : PowerCuts(fs, faulty)) {
      const auto recovered = Recovered(disk);
      if (outcome == "warned") {
        EXPECT_TRUE(recovered == before || recovered == finished);
      } else {
        EXPECT_EQ(recovered, before);
      }
    }
    ASSERT_LT(k, 100);
  }
}

TEST(GameStore, PowerLostWhileRollingBackIsRolledBackAgain) {
  const auto before = GameBeforeTheMonth().Files();
  // A commit stopped just before it removes its journal: every game file holds the new month.
  MemoryFs crashed = GameBeforeTheMonth();
  for (long k = 1;; ++k) {
    MemoryFs fs = GameBeforeTheMonth();
    FaultyFs faulty(fs, k, FaultyFs::Mode::kStop);
    GameStore store(faulty, ".", nullptr);
    store.Begin();
    StageAMonth(store);
    try {
      store.Commit();
      break;
    } catch (const SimulatedCrash&) {
      if (fs.Files().count(GameStore::kJournalName) != 0) crashed = fs;
    }
  }
  ASSERT_EQ(crashed.Files().count(GameStore::kJournalName), 1u);
  for (long k = 1;; ++k) {
    SCOPED_TRACE("power lost at step " + std::to_string(k) + " of the rollback");
    MemoryFs fs = crashed;
    FaultyFs faulty(fs, k, FaultyFs::Mode::kPowerLoss);
    try {
      GameStore store(faulty, ".", nullptr);
      store.Begin();
    } catch (const SimulatedCrash&) {
    }
    for (const auto& disk : PowerCuts(fs, faulty)) EXPECT_EQ(Recovered(disk), before);
    if (!faulty.Stopped()) break;
    ASSERT_LT(k, 100);
  }
}

TEST(GameStore, AFileThatCannotBeWrittenFailsTheCommitAndLeavesNoJournal) {
  const auto before = GameBeforeTheMonth().Files();
  for (const char* locked : {"Empire.vda", "Planet.vda", "Today.Vda", "Yesterdy.Vda"}) {
    SCOPED_TRACE(locked);
    MemoryFs fs = GameBeforeTheMonth();
    fs.SetReadOnly(locked, true);
    {
      GameStore store(fs, ".", nullptr);
      store.Begin();
      StageAMonth(store);
      EXPECT_EQ(FailureText([&] { store.Commit(); }), "Permission denied");
    }
    EXPECT_EQ(fs.Files(), before);
    // The next start has nothing to undo.
    GameStore next(fs, ".", nullptr);
    EXPECT_EQ(FailureText([&] { next.Begin(); }), "(no failure)");
  }
}

TEST(GameStore, AJournalThatCannotBeAppliedIsKeptAndSaysWhatToFix) {
  MemoryFs fs = GameBeforeTheMonth();
  std::map<std::string, JournalEntry> entries;
  entries["Empire.vda"] = JournalEntry("Empire.vda", true, "old empires");
  entries["Planet.vda"] = JournalEntry("Planet.vda", true, "old planets");
  fs.AddFile(GameStore::kJournalName, EncodeJournal(entries));
  fs.SetReadOnly("Empire.vda", true);
  {
    GameStore store(fs, ".", nullptr);
    try {
      store.Begin();
      FAIL() << "the start went on";
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.Text(), "Permission denied");
      EXPECT_EQ(failure.Place(),
                "rolling back vdnight.journal: Empire.vda cannot be put back; make it writable "
                "for this user, then run vdnight again (the journal is kept until then)");
    }
  }
  // Everything else is back already; the journal waits for the one file.
  EXPECT_EQ(fs.Files().at("Planet.vda"), "old planets");
  EXPECT_EQ(fs.Files().at("Empire.vda"), "eeee");
  EXPECT_EQ(fs.Files().count(GameStore::kJournalName), 1u);
  fs.SetReadOnly("Empire.vda", false);
  GameStore again(fs, ".", nullptr);
  again.Begin();
  EXPECT_EQ(fs.Files().at("Empire.vda"), "old empires");
  EXPECT_EQ(fs.Files().count(GameStore::kJournalName), 0u);
}

TEST(GameStore, ADamagedJournalStopsTheStartAndIsKept) {
  MemoryFs fs = GameBeforeTheMonth();
  std::map<std::string, JournalEntry> entries;
  entries["Empire.vda"] = JournalEntry("Empire.vda", true, "old");
  std::string journal = EncodeJournal(entries);
  journal[journal.size() / 2] ^= 0x20;
  fs.AddFile(GameStore::kJournalName, journal);
  const auto before = fs.Files();
  GameStore store(fs, ".", nullptr);
  try {
    store.Begin();
    FAIL() << "the start went on";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.Text(), "Device I/O error");
    EXPECT_EQ(failure.Place(),
              "vdnight.journal is damaged and cannot be rolled back; restore the game files from "
              "a backup, then delete vdnight.journal");
  }
  EXPECT_EQ(fs.Files(), before);
}

// A memory file system that holds at most `capacity` bytes in all its files.
class SmallDisk : public MemoryFs {
 public:
  explicit SmallDisk(size_t capacity) : capacity_(capacity) {}
  void Write(const std::string& path, const std::string& bytes) override {
    Check(path, bytes.size());
    MemoryFs::Write(path, bytes);
  }
  void Append(const std::string& path, const std::string& bytes) override {
    Check(path, Held(path) + bytes.size());
    MemoryFs::Append(path, bytes);
  }
  void WriteAt(const std::string& path, uint64_t offset, std::string_view bytes) override {
    Check(path, std::max<size_t>(Held(path), offset + bytes.size()));
    MemoryFs::WriteAt(path, offset, bytes);
  }
  void Truncate(const std::string& path, uint64_t length) override {
    Check(path, length);
    MemoryFs::Truncate(path, length);
  }

 private:
  size_t Held(const std::string& path) const {
    const auto found = Files().find(path);
    return found == Files().end() ? 0 : found->second.size();
  }
  void Check(const std::string& path, size_t newSize) const {
    size_t used = 0;
    for (const auto& [name, bytes] : Files()) used += bytes.size();
    if (used - Held(path) + newSize > capacity_) Fail(FailureText::kDiskFull, path);
  }
  size_t capacity_;
};

TEST(GameStore, RollbackOnAFullDiskFreesWhatTheRunWroteBeforeItRestores) {
  // Today's news shrinks and yesterday's grows: putting back today's needs the space that
  // yesterday's took.
  const std::string longNews(3000, 'n');
  auto game = [&](MemoryFs& fs) {
    fs.AddFile("Today.Vda", longNews);
    fs.AddFile("Yesterdy.Vda", "y\r\n");
  };
  auto month = [&](GameStore& store) {
    store.Delete("Yesterdy.Vda");
    store.AppendText("Yesterdy.Vda", longNews);
    store.Delete("Today.Vda");
    store.AppendText("Today.Vda", "January\r\n");
  };
  MemoryFs plain;
  game(plain);
  const auto before = plain.Files();
  size_t journal = 0;
  {
    MemoryFs probe = plain;
    FaultyFs faulty(probe, 2, FaultyFs::Mode::kStop);  // just after the journal
    GameStore store(faulty, ".", nullptr);
    store.Begin();
    month(store);
    EXPECT_THROW(store.Commit(), SimulatedCrash);
    journal = probe.Files().at(GameStore::kJournalName).size();
  }
  for (long k = 1;; ++k) {
    SCOPED_TRACE("stopped at change " + std::to_string(k));
    SmallDisk disk(3000 + 3 + journal + 16);
    game(disk);
    FaultyFs faulty(disk, k, FaultyFs::Mode::kStop);
    {
      GameStore store(faulty, ".", nullptr);
      store.Begin();
      month(store);
      try {
        store.Commit();
        break;
      } catch (const SimulatedCrash&) {
      }
    }
    GameStore next(disk, ".", nullptr);
    EXPECT_EQ(FailureText([&] { next.Begin(); }), "(no failure)");
    const auto after = disk.Files();
    EXPECT_TRUE(after == before || after.at("Today.Vda") == "January\r\n");
    EXPECT_EQ(after.count(GameStore::kJournalName), 0u);
    ASSERT_LT(k, 50);
  }
}

TEST(GameStore, CommitWritesLittleMoreThanTheChangedRecordsTwice) {
  // 1,000 squadron slots, three of them changed.
  class CountingFs : public MemoryFs {
   public:
    size_t written = 0;
    void Write(const std::string& path, const std::string& bytes) override {
      written += bytes.size();
      MemoryFs::Write(path, bytes);
    }
    void Append(const std::string& path, const std::string& bytes) override {
      written += bytes.size();
      MemoryFs::Append(path, bytes);
    }
    void WriteAt(const std::string& path, uint64_t offset, std::string_view bytes) override {
      written += bytes.size();
      MemoryFs::WriteAt(path, offset, bytes);
    }
  } fs;
  std::string slots;
  for (int n = 1; n <= 1000; ++n) {
    Squadron s;
    s.owner = static_cast<int16_t>(n);
    slots += s.Encode();
  }
  fs.AddFile("Squadron.vda", slots);
  GameStore store(fs, ".", nullptr);
  store.Begin();
  RecordTable<Squadron>& table = store.OpenTable<Squadron>("Squadron.vda");
  for (long n : {7L, 8L, 500L}) {
    Squadron s = table.Get(n);
    s.distance = 3;
    table.Put(n, s);
  }
  Squadron same = table.Get(9);
  table.Put(9, same);  // written back unchanged: not a change
  store.Commit();
  const size_t changed = 3 * Squadron::kLength;
  // The journal's names, lengths and identities, and a checksum of each chunk's new bytes.
  EXPECT_LE(fs.written, 2 * changed + 220);
  for (long n : {7L, 8L, 500L}) {
    EXPECT_EQ(fs.Files().at("Squadron.vda").substr((n - 1) * 20, 6),
              std::string("\0\0\3\0\0\0", 6)
                  .replace(0, 2, std::string(1, char(n % 256)) + std::string(1, char(n / 256))));
  }
}

// Changes scattered over a file, as a game under way makes them (every other record here),
// are written as a few large ranges with the unchanged records between them, and the journal
// holds the originals of all those bytes: a stop at any write of the commit is undone whole.
// Changes far apart stay apart.
TEST(GameStore, ScatteredChangesAreWrittenInFewLargeRangesAndUndoneWhole) {
  class CountingFs : public MemoryFs {
   public:
    size_t writes = 0;
    size_t bytes = 0;
    void WriteAt(const std::string& path, uint64_t offset, std::string_view piece) override {
      if (path == "Squadron.vda") {
        ++writes;
        bytes += piece.size();
      }
      MemoryFs::WriteAt(path, offset, piece);
    }
  };
  const auto stage = [](GameStore& store) {
    RecordTable<Squadron>& table = store.OpenTable<Squadron>("Squadron.vda");
    for (long n = 1; n <= 20000; n += 2) {
      Squadron q = table.Get(n);
      q.distance = static_cast<int16_t>(q.distance - 1);
      table.Put(n, q);
    }
    Squadron far = table.Get(40000);
    far.owner = 7;
    table.Put(40000, far);
  };
  std::string slots;
  for (int n = 1; n <= 40000; ++n) {
    Squadron q;
    q.owner = static_cast<int16_t>(n % 300 + 1);
    q.distance = static_cast<int16_t>(n % 11 + 2);
    slots += q.Encode();
  }
  CountingFs counted;
  counted.AddFile("Squadron.vda", slots);
  {
    GameStore store(counted, ".", nullptr);
    store.Begin();
    stage(store);
    EXPECT_EQ(store.Commit(), "");
  }
  const std::string finished = counted.Files().at("Squadron.vda");
  // 400,000 bytes of the first half in one range, one record at the end.
  EXPECT_EQ(counted.writes, 2u);
  EXPECT_EQ(counted.bytes, 19999u * 20 + 20);
  for (long k = 1;; ++k) {
    SCOPED_TRACE("stopped at change " + std::to_string(k));
    MemoryFs fs;
    fs.AddFile("Squadron.vda", slots);
    FaultyFs faulty(fs, k, FaultyFs::Mode::kStop);
    bool stopped = false;
    {
      GameStore store(faulty, ".", nullptr);
      store.Begin();
      stage(store);
      try {
        store.Commit();
      } catch (const SimulatedCrash&) {
        stopped = true;
      }
    }
    GameStore next(fs, ".", nullptr);
    next.Begin();
    const std::string recovered = fs.Files().at("Squadron.vda");
    if (!stopped) {
      EXPECT_EQ(recovered, finished);
      break;
    }
    EXPECT_TRUE(recovered == slots || recovered == finished);
    ASSERT_LT(k, 20);
  }
}

// A record written back as it stands is no change, typed or as bytes; one the file holds only
// part of still becomes whole, and one changed and changed back is simply written again.
TEST(GameStore, WritingBackWhatARecordHoldsChangesOnlyARecordCutShort) {
  MemoryFs fs;
  Squadron first;
  first.owner = 3;
  Squadron second;
  second.owner = 4;
  fs.AddFile("Squadron.vda", first.Encode() + second.Encode() + second.Encode().substr(0, 6));
  fs.AddFile("Message.Vda", std::string(84 * 3, 'm'));
  GameStore store(fs, ".", nullptr);
  store.Begin();
  RecordTable<Squadron>& squadrons = store.OpenTable<Squadron>("Squadron.vda");
  squadrons.Put(1, squadrons.Get(1));
  squadrons.Put(3, squadrons.Get(3));  // the cut record: six bytes of it, the rest zero
  Squadron changed = squadrons.Get(2);
  changed.speed = 9;
  squadrons.Put(2, changed);
  squadrons.Put(2, second);
  RecordFile& messages = store.OpenRecords("Message.Vda", 84);
  messages.Write(2, std::string(84, 'm'));
  messages.Write(3, "mm");
  const std::string before = fs.Files().at("Squadron.vda");
  store.Commit();
  EXPECT_EQ(fs.Files().at("Message.Vda"), std::string(84 * 3, 'm'));
  const std::string after = fs.Files().at("Squadron.vda");
  ASSERT_EQ(after.size(), 60u);
  EXPECT_EQ(after.substr(0, 46), before);
  EXPECT_EQ(after.substr(46), std::string(14, '\0'));
}

// Typed tables load and encode whole runs of records at once and cut records one by one: any
// range of the file comes back as the bytes it was loaded from, across pieces of the load; a
// write far past the end (the table moves to a larger block) keeps every record.
TEST(GameStore, TypedTablesGiveBackEveryRangeAsLoaded) {
  std::mt19937 rng(4);
  // More than two pieces, and a table of several megabytes.
  std::string bytes(Squadron::kLength * 150000 + 7, '\0');
  for (char& b : bytes) b = static_cast<char>(rng());
  MemoryFs fs;
  fs.AddFile("Squadron.vda", bytes);
  GameStore store(fs, ".", nullptr);
  store.Begin();
  const RecordTable<Squadron>& squadrons = store.OpenTable<Squadron>("Squadron.vda");
  const uint64_t size = bytes.size();
  std::string got;
  squadrons.Encode(0, size, got);
  EXPECT_TRUE(got == bytes);
  for (int i = 0; i < 300; ++i) {
    const uint64_t from = rng() % (size + 1);
    const uint64_t to = from + rng() % (size - from + 1);
    squadrons.Encode(from, to, got);
    ASSERT_TRUE(got == bytes.substr(from, to - from)) << from << ".." << to;
  }
  RecordTable<Squadron>& table = store.OpenTable<Squadron>("Squadron.vda");
  Squadron last;
  last.owner = 7;
  last.ships[6] = -3;
  table.Put(400000, last);
  std::string expected = bytes;
  expected.resize(Squadron::kLength * 399999, '\0');
  expected += last.Encode();
  table.Encode(0, table.Size(), got);
  EXPECT_TRUE(got == expected);
}

// The changed ranges are found 64 records at a time: runs that start, end or break at every
// place within and across those words, a file whose last record is cut short and records
// written past its end give exactly the records, and past the original end everything, with
// gaps of up to a page between them filled in.
TEST(GameStore, ChangedRangesAreTheWrittenRecordsWhereverTheyLie) {
  struct Case {
    const char* what;
    uint64_t bytes;          // the file's length before the month
    std::vector<long> rows;  // the records written, from 1
  };
  std::vector<long> scattered;
  std::mt19937 rng(7);
  for (long n = 1; n <= 3000; ++n) {
    if (rng() % 40 == 0) scattered.push_back(n);
  }
  std::vector<long> wordEdges;
  for (long n : {1L, 63L, 64L, 65L, 128L, 129L, 192L, 1000L, 1064L, 1065L, 2999L, 3000L}) {
    wordEdges.push_back(n);
  }
  std::vector<long> longRun;
  for (long n = 62; n <= 700; ++n) longRun.push_back(n);
  const Case cases[] = {
      {"nothing", 3000 * 20, {}},
      {"word edges", 3000 * 20, wordEdges},
      {"a run over many words", 3000 * 20, longRun},
      {"scattered", 3000 * 20, scattered},
      {"last record cut short, nothing written", 2999 * 20 + 7, {}},
      {"last record cut short, written", 2999 * 20 + 7, {3000, 5}},
      {"written past the end", 3000 * 20, {3001, 3100, 1}},
      {"a file of less than a word", 30 * 20, {3, 30, 31}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryFs fs;
    fs.AddFile("Squadron.vda", std::string(c.bytes, '\1'));
    GameStore store(fs, ".", nullptr);
    store.Begin();
    RecordTable<Squadron>& table = store.OpenTable<Squadron>("Squadron.vda");
    Squadron changed;
    changed.speed = 5;
    for (long n : c.rows) table.Put(n, changed);
    // Record by record, as a reader of this file would find them.
    std::vector<std::pair<uint64_t, uint64_t>> expected;
    const uint64_t size = table.Size();
    for (uint64_t from = 0; from < size; from += 20) {
      const uint64_t to = std::min<uint64_t>(from + 20, size);
      const long n = static_cast<long>(from / 20 + 1);
      if (to <= c.bytes && std::find(c.rows.begin(), c.rows.end(), n) == c.rows.end()) continue;
      if (expected.empty() || from - expected.back().second > 4096) {
        expected.emplace_back(from, from);
      }
      expected.back().second = to;
    }
    EXPECT_EQ(table.ChangedRanges(), expected);
  }
}

TEST(GameStore, EachNameIsLookedUpOnceWhateverElseTheDirectoryHolds) {
  class CountingFs : public MemoryFs {
   public:
    int lookups = 0;
    int listings = 0;
    EntryKind Kind(const std::string& path) override {
      ++lookups;
      return MemoryFs::Kind(path);
    }
    std::vector<std::string> List(const std::string& dir) override {
      ++listings;
      return MemoryFs::List(dir);
    }
  } fs;
  fs.AddFile("MESSAGE.VDA", std::string(84 * 10, '\0'));
  fs.AddFile("TODAY.VDA", "");
  for (int i = 0; i < 200; ++i) fs.AddFile("OTHER" + std::to_string(i) + ".TXT", "x");
  GameStore store(fs, ".", nullptr);
  store.Begin();
  const int atStart = fs.lookups;
  for (int i = 0; i < 1000; ++i) {
    store.OpenRecords("Message.Vda", 84).Read(1 + i % 10);
    store.AppendText("Today.Vda", "news\r\n");
  }
  EXPECT_EQ(fs.listings, 1);
  EXPECT_LE(fs.lookups - atStart, 8);
}

// Nothing is made through a dangling link, not even one the running user owns: what it names
// may lie anywhere. The run stops when it first meets the name, before anything is written.
TEST(GameStore, ABulletinThroughADanglingLinkIsRefusedBeforeAnythingIsWritten) {
  test::TempDir dir;
  std::filesystem::create_symlink("made.txt", dir / "bull.txt");
  test::WriteFile(dir / "Empire.vda", "eeee");
  const auto posix = MakePosixFs();
  GameStore store(*posix, dir.Path(), nullptr);
  store.Begin();
  store.OpenRecords(dir / "Empire.vda", 4).Write(1, "EEEE");
  EXPECT_EQ(test::FailureText([&] { store.WriteText(dir / "bull.txt", "standings"); }),
            "Permission denied");
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "bull.txt"));
  EXPECT_FALSE(test::FileExists(dir / "made.txt"));
  EXPECT_EQ(test::ReadFile(dir / "Empire.vda"), "eeee");
}

// Whatever has the journal's name when the commit begins (planted while the month ran: a link
// to a file elsewhere, dangling or not, or a file) is removed, never written through: the
// journal is made new, the month commits, and what the name led to is as it was.
TEST(GameStore, TheJournalIsMadeNewWhateverHasItsName) {
  const std::vector<
      std::pair<const char*, std::function<void(const std::string&, const test::TempDir&)>>>
      plants = {
          {"a link to a file elsewhere",
           [](const std::string& journal, const test::TempDir& outside) {
             std::filesystem::create_symlink(outside / "precious", journal);
           }},
          {"a dangling link",
           [](const std::string& journal, const test::TempDir& outside) {
             std::filesystem::create_symlink(outside / "made", journal);
           }},
          {"a file", [](const std::string& journal,
                        const test::TempDir&) { test::WriteFile(journal, "junk"); }},
      };
  for (const auto& [what, plant] : plants) {
    SCOPED_TRACE(what);
    test::TempDir dir;
    test::TempDir outside;
    test::WriteFile(outside / "precious", "precious");
    test::WriteFile(dir / "Empire.vda", "eeee");
    const auto posix = MakePosixFs();
    GameStore store(*posix, dir.Path(), nullptr);
    store.Begin();
    store.OpenRecords(dir / "Empire.vda", 4).Write(1, "EEEE");
    plant(dir / GameStore::kJournalName, outside);
    EXPECT_EQ(store.Commit(), "");
    EXPECT_EQ(test::ReadFile(dir / "Empire.vda"), "EEEE");
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(dir / "vdnight.journal")));
    EXPECT_EQ(test::Snapshot(outside.Path()),
              (std::map<std::string, std::string>{{"precious", "precious"}}));
  }
}

// Power lost while the journal's body was written: whatever part of it reached the disk (a
// prefix, all of it but a page, a page of stale bytes), its commit never began, so the next
// start discards it and goes on with the game as it was.
TEST(GameStore, AJournalCaughtByAPowerCutBeforeItsSealIsDiscarded) {
  auto game = [] {
    MemoryFs fs = GameBeforeTheMonth();
    fs.AddFile("Today.Vda", std::string(9000, 't'));  // a journal of a few pages
    return fs;
  };
  const auto before = game().Files();
  MemoryFs fs = game();
  FaultyFs faulty(fs, 2, FaultyFs::Mode::kPowerLoss);  // the body written, its sync not done
  {
    GameStore store(faulty, ".", nullptr);
    store.Begin();
    StageAMonth(store);
    EXPECT_THROW(store.Commit(), SimulatedCrash);
  }
  const std::string body = fs.Files().at(GameStore::kJournalName);
  std::map<std::string, JournalEntry> entries;
  ASSERT_EQ(ReadJournal(body, entries), JournalState::kUnsealed);
  ASSERT_GT(body.size(), 8192u);
  std::vector<std::string> disks;
  for (size_t n = 0; n <= body.size(); ++n) disks.push_back(body.substr(0, n));
  for (const size_t page : {512u, 4096u}) {
    for (size_t at = 0; at < body.size(); at += page) {
      for (const char stale : {'\0', '\xAA'}) {
        std::string lost = body;
        lost.replace(at, std::min(page, body.size() - at), std::min(page, body.size() - at), stale);
        disks.push_back(lost);
      }
    }
  }
  for (const std::string& journal : disks) {
    auto files = before;
    files[GameStore::kJournalName] = journal;
    ASSERT_EQ(Recovered(files), before) << journal.size();
  }
}

// A journal is only ever applied to the game's own files: every layout the reader accepts,
// every way out of the game directory, and nothing is touched, the journal itself included.
TEST(GameStore, AJournalNamingAFileOutsideTheGameIsRefusedAndNothingChanges) {
  test::TempDir tmp;
  const std::string game = tmp / "game";
  std::filesystem::create_directories(game + "/sub");
  test::WriteFile(tmp / "keep.txt", "keep");
  test::WriteFile(tmp / "del.txt", "del");
  test::WriteFile(game + "/Empire.vda", "new empires");
  std::filesystem::create_symlink(tmp / "keep.txt", game + "/link.txt");
  std::filesystem::create_symlink("../del.txt", game + "/Today.Vda");
  const struct {
    std::string path;
    bool existed;
  } outside[] = {
      {tmp / "keep.txt", true},          // an absolute path elsewhere, overwritten
      {tmp / "del.txt", false},          // deleted
      {tmp / "new.txt", true},           // created
      {game + "/../keep.txt", true},     // out by ".."
      {game + "/sub/x.txt", true},       // a directory below: not the game's
      {game + "/./Empire.vda", true},    // not the name the run gives its files
      {game + "/link.txt", true},        // a link that leaves the game directory
      {game + "/Today.Vda", false},      // a game file's name, but a link out
      {game + "/vdnight.journal", true}  // the journal itself
  };
  const auto posix = MakePosixFs();
  for (const auto layout : {test::JournalLayout::kWhole, test::JournalLayout::kRanges,
                            test::JournalLayout::kSealed, test::JournalLayout::kCurrent}) {
    for (const auto& entry : outside) {
      SCOPED_TRACE(entry.path + " in layout " + std::to_string(static_cast<int>(layout)));
      std::map<std::string, JournalEntry> entries;
      entries[game + "/Empire.vda"] = JournalEntry(game + "/Empire.vda", true, "old");
      entries[entry.path] = JournalEntry(entry.path, entry.existed, "written by hand");
      test::WriteFile(game + "/vdnight.journal", test::JournalIn(layout, entries));
      const auto before = test::Snapshot(tmp.Path());
      GameStore store(*posix, game, nullptr);
      try {
        store.Begin({"bull.txt"});
        ADD_FAILURE() << "the start went on";
      } catch (const Failure& failure) {
        EXPECT_EQ(failure.Text(), "Bad file name");
        EXPECT_EQ(failure.Place(), "rolling back " + game + "/vdnight.journal: it names " +
                                       entry.path +
                                       ", which is no file of this game; nothing was changed "
                                       "(find out who wrote the journal, then delete it)");
      }
      EXPECT_EQ(test::Snapshot(tmp.Path()), before);
      EXPECT_FALSE(test::FileExists(tmp / "new.txt"));
    }
  }
}

// The configured bulletins are the journal's too, wherever they lie and whatever link leads
// there; a link inside the game directory stays inside it.
TEST(GameStore, AJournalPutsBackTheConfiguredBulletinsWhereverTheyAre) {
  test::TempDir tmp;
  const std::string game = tmp / "game";
  std::filesystem::create_directories(game);
  std::filesystem::create_directories(tmp / "pub");
  test::WriteFile(tmp / "pub/vd.txt", "new standings");
  test::WriteFile(tmp / "pub/made.ans", "made by the run");
  std::filesystem::create_symlink(tmp / "pub/made.ans", game + "/vd.ans");
  test::WriteFile(game + "/yesterday.real", "new news");
  std::filesystem::create_symlink("yesterday.real", game + "/Yesterdy.Vda");
  std::map<std::string, JournalEntry> entries;
  for (const auto& [path, existed, bytes] :
       {std::tuple<std::string, bool, std::string>{tmp / "pub/vd.txt", true, "old standings"},
        {tmp / "pub/made.ans", false, ""},
        {game + "/Yesterdy.Vda", true, "old news"}}) {
    entries[path] = JournalEntry(path, existed, bytes);
  }
  test::WriteFile(game + "/vdnight.journal", EncodeJournal(entries));
  const auto posix = MakePosixFs();
  GameStore store(*posix, game, nullptr);
  store.Begin({tmp / "pub/VD.TXT", game + "/vd.ans"});
  EXPECT_EQ(test::ReadFile(tmp / "pub/vd.txt"), "old standings");
  EXPECT_FALSE(test::FileExists(tmp / "pub/made.ans"));
  EXPECT_EQ(test::ReadFile(game + "/yesterday.real"), "old news");
  EXPECT_FALSE(test::FileExists(game + "/vdnight.journal"));
}

}  // namespace
}  // namespace vd
