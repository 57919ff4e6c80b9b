#include "game/store.h"

#include <gtest/gtest.h>

#include "platform/failure.h"
#include "platform/memory_fs.h"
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
  std::string place = "MoveSquadrons, slot 17";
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
    FaultyFs faulty(fs, k, FaultyFs::Mode::kFail, "Disk full");
    GameStore store(faulty, ".", nullptr);
    store.Begin();
    StageAMonth(store);
    EXPECT_EQ(FailureText([&] { store.Commit(); }), "Disk full");
    EXPECT_EQ(fs.Files(), before);
  }
}

TEST(GameStore, AnIncompleteJournalIsDiscarded) {
  MemoryFs fs = GameBeforeTheMonth();
  std::map<std::string, JournalEntry> entries;
  entries["Empire.vda"] = JournalEntry{"Empire.vda", true, "old"};
  const std::string journal = EncodeJournal(entries);
  fs.AddFile(GameStore::kJournalName, journal.substr(0, journal.size() - 1));
  const auto before = GameBeforeTheMonth().Files();
  GameStore store(fs, ".", nullptr);
  store.Begin();
  EXPECT_EQ(fs.Files(), before);
}

}  // namespace
}  // namespace vd
