// SPDX-License-Identifier: MIT
#include "game/journal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/journal_scope.h"
#include "game/store.h"
#include "platform/faulty_fs.h"
#include "platform/memory_fs.h"
#include "support/journal_layouts.h"
#include "support/test_support.h"

namespace vd {
namespace {

// The journal a real commit writes: a changed record file, a shortened and a new text file.
// `changes`: where the commit is stopped; 2 stops it after the journal's body, 3 after its seal.
std::string RealJournal(long changes = 3) {
  MemoryFs fs;
  fs.AddFile("Empire.vda", std::string(40, 'e'));
  fs.AddFile("Today.Vda", "old news\r\nmore\r\n");
  FaultyFs faulty(fs, changes, FaultyFs::Mode::kStop);
  GameStore store(faulty, ".", nullptr);
  store.Begin();
  store.OpenRecords("Empire.vda", 4).Write(3, "EEEE");
  store.OpenRecords("Empire.vda", 4).Write(12, "ffff");
  store.WriteText("Today.Vda", "new\r\n");
  store.WriteText("bull.txt", "standings");
  EXPECT_THROW(store.Commit(), SimulatedCrash);
  return fs.Files().at(GameStore::kJournalName);
}

TEST(Journal, RealJournalSavesExactlyWhatTheCommitOverwrites) {
  std::map<std::string, JournalEntry> entries;
  ASSERT_EQ(ReadJournal(RealJournal(), entries), JournalState::kComplete);
  ASSERT_EQ(entries.size(), 3u);
  const JournalEntry& empires = entries.at("Empire.vda");
  EXPECT_TRUE(empires.existed);
  EXPECT_EQ(empires.length, 40u);
  // Records 3 and 12, so close together, are written as one range from record 3 on: the
  // originals of all of it up to the file's end (beyond it there is nothing to save).
  ASSERT_EQ(empires.ranges.size(), 1u);
  EXPECT_EQ(empires.ranges[0].offset, 8u);
  EXPECT_EQ(empires.ranges[0].bytes, std::string(32, 'e'));
  const JournalEntry& today = entries.at("Today.Vda");
  EXPECT_EQ(today.length, 16u);
  std::string saved;
  for (const JournalRange& range : today.ranges) saved += range.bytes;
  EXPECT_EQ(saved, "old news\r\nmore\r\n");
  EXPECT_FALSE(entries.at("bull.txt").existed);
  EXPECT_TRUE(entries.at("bull.txt").ranges.empty());
}

// Before its seal, nothing a power cut can make of a journal counts: not a cut, not a page of
// it that never reached the disk (zeros where it was), not a byte written wrong.
TEST(Journal, AJournalWithoutItsSealIsUnsealedWhateverItHolds) {
  const std::string journal = RealJournal(2);
  std::map<std::string, JournalEntry> entries;
  ASSERT_EQ(ReadJournal(journal, entries), JournalState::kUnsealed);
  for (size_t n = 0; n < journal.size(); ++n) {
    EXPECT_EQ(ReadJournal(journal.substr(0, n), entries), JournalState::kUnsealed) << n;
  }
  for (size_t page = 0; page < journal.size(); page += 16) {
    std::string lost = journal;
    lost.replace(page, std::min<size_t>(16, journal.size() - page), 16, '\0');
    lost.resize(journal.size());
    EXPECT_EQ(ReadJournal(lost, entries), JournalState::kUnsealed) << page;
  }
  for (size_t at = 0; at < journal.size(); ++at) {
    std::string flipped = journal;
    flipped[at] = static_cast<char>(flipped[at] ^ 0x01);
    EXPECT_EQ(ReadJournal(flipped, entries), JournalState::kUnsealed) << at;
    EXPECT_FALSE(DecodeJournal(flipped, entries)) << at;
  }
}

// A sealed journal was whole on the disk before any game file changed: cut short or changed, it
// is damaged. Only its head, which the seal covers, makes it unsealed when it changes.
TEST(Journal, ASealedJournalCutOrChangedIsDamagedUnlessItsHeadIs) {
  const std::string journal = RealJournal();
  const size_t head = 18 + 8 + 8 + 8;  // magic, length, header checksum, seal
  std::map<std::string, JournalEntry> entries;
  for (size_t n = 0; n < journal.size(); ++n) {
    EXPECT_EQ(ReadJournal(journal.substr(0, n), entries),
              n < head ? JournalState::kUnsealed : JournalState::kDamaged)
        << n;
  }
  for (size_t at = 0; at < journal.size(); ++at) {
    for (const int bit : {0x01, 0x80}) {
      std::string flipped = journal;
      flipped[at] = static_cast<char>(flipped[at] ^ bit);
      EXPECT_EQ(ReadJournal(flipped, entries),
                at < head ? JournalState::kUnsealed : JournalState::kDamaged)
          << at;
      EXPECT_FALSE(DecodeJournal(flipped, entries)) << at;
    }
  }
  EXPECT_EQ(ReadJournal(journal + "x", entries), JournalState::kDamaged);
}

std::string FromHex(std::string_view hex) {
  std::string bytes;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) {
    bytes.push_back(static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
  }
  return bytes;
}

// As the previous version wrote it ("VDNIGHT JOURNAL 2", no seal): Empire.vda held "old",
// bull.txt did not exist. It was synced whole before any game file changed.
const std::string kPreviousLayout = FromHex(
    "56444e49474854204a4f55524e414c20320a8c000000000000009d8f7af4b8a51d1b02000000000000000a00"
    "000000000000456d706972652e76646101030000000000000001000000000000000000000000000000030000"
    "00000000006f6c64080000000000000062756c6c2e7478740000000000000000000000000000000000454e44"
    "c86d66033d7690f2");

// The fuzzer changes a journal's bytes and reseals them, so that what it changed reaches the
// entries instead of stopping at a checksum.
TEST(Journal, AResealedJournalReadsAsItsChangedBytesSay) {
  for (const bool previous : {false, true}) {
    std::string journal = previous ? kPreviousLayout : RealJournal();
    const size_t at = journal.find("Empire.vda");
    ASSERT_NE(at, std::string::npos);
    journal[at] = 'X';
    std::map<std::string, JournalEntry> entries;
    EXPECT_EQ(ReadJournal(journal, entries), JournalState::kDamaged);
    ASSERT_EQ(ReadJournal(ResealJournal(journal), entries), JournalState::kComplete);
    EXPECT_EQ(entries.count("Xmpire.vda"), 1u);
  }
  EXPECT_EQ(ResealJournal("not a journal"), "not a journal");
}

TEST(Journal, AJournalOfThePreviousLayoutIsStillRolledBackByItsOwnRules) {
  std::map<std::string, JournalEntry> entries;
  ASSERT_EQ(ReadJournal(kPreviousLayout, entries), JournalState::kComplete);
  // Cut short, it was never used; whole but changed, it is damaged.
  EXPECT_EQ(ReadJournal(kPreviousLayout.substr(0, 100), entries), JournalState::kUnsealed);
  std::string changed = kPreviousLayout;
  changed[80] ^= 0x04;
  EXPECT_EQ(ReadJournal(changed, entries), JournalState::kDamaged);

  MemoryFs fs;
  fs.AddFile("Empire.vda", "new bytes");
  fs.AddFile("bull.txt", "made by the run");
  fs.AddFile(GameStore::kJournalName, kPreviousLayout);
  GameStore store(fs, ".", nullptr);
  store.Begin();
  EXPECT_EQ(fs.Files(), (std::map<std::string, std::string>{{"Empire.vda", "old"}}));
}

// The sealed layout before the journal named its game ("VDNIGHT JOURNAL 4"), as that
// version's EncodeJournal wrote it: Empire.vda, 12 bytes, held "ld" at 2 and "empi" at 8;
// bull.txt did not exist. A journal pending from before the upgrade is still rolled back.
TEST(Journal, ASealedJournalOfTheLayoutBeforeIdentitiesIsStillRolledBack) {
  const std::string journal = test::ReadFile(VD_FIXTURE_DIR "/journal/layout4.journal");
  std::map<std::string, JournalEntry> entries;
  std::string directory = "unset";
  ASSERT_EQ(ReadJournal(journal, entries, &directory), JournalState::kComplete);
  EXPECT_EQ(directory, "");
  ASSERT_EQ(entries.size(), 2u);
  const JournalEntry& empire = entries.at("Empire.vda");
  EXPECT_EQ(empire.length, 12u);
  ASSERT_EQ(empire.ranges.size(), 2u);
  EXPECT_EQ(empire.ranges[1].offset, 8u);
  EXPECT_EQ(empire.ranges[1].bytes, "empi");
  EXPECT_TRUE(empire.ranges[1].committed.empty());
  // The tests' own writer of that layout writes the same bytes.
  EXPECT_EQ(test::JournalIn(test::JournalLayout::kSealed, entries), journal);

  MemoryFs fs;
  fs.AddFile("Empire.vda", "a new month, longer");
  fs.AddFile("bull.txt", "made by the run");
  fs.AddFile(GameStore::kJournalName, journal);
  GameStore store(fs, ".", nullptr);
  store.Begin();
  EXPECT_EQ(fs.Files(), (std::map<std::string, std::string>{{"Empire.vda", "a ldw moempi"}}));
}

TEST(Journal, AJournalOfTheWholeFileLayoutIsStillApplied) {
  // "VDNIGHT JOURNAL 1": count, then path, existed, bytes for each file, "END", FNV-1a.
  auto u64 = [](uint64_t v) {
    std::string b;
    for (int i = 0; i < 8; ++i) b.push_back(static_cast<char>(v >> (8 * i)));
    return b;
  };
  std::string old = "VDNIGHT JOURNAL 1\n" + u64(2) + u64(10) + "Empire.vda" + '\1' + u64(3) +
                    "old" + u64(8) + "bull.txt" + std::string(1, '\0') + u64(0) + "END";
  uint64_t h = 1469598103934665603ull;
  for (const char c : old) h = (h ^ static_cast<uint8_t>(c)) * 1099511628211ull;
  old += u64(h);
  MemoryFs fs;
  fs.AddFile("Empire.vda", "new bytes");
  fs.AddFile("bull.txt", "made by the run");
  fs.AddFile(GameStore::kJournalName, old);
  GameStore store(fs, ".", nullptr);
  store.Begin();
  EXPECT_EQ(fs.Files(), (std::map<std::string, std::string>{{"Empire.vda", "old"}}));
}

// The checksum is part of the stored format: journals left by earlier runs must still verify,
// so its value for fixed contents never changes (lengths that are and are not whole words).
TEST(Journal, ChecksumOfFixedContentsStaysAsStored) {
  std::string large;
  for (uint32_t i = 0; i < 3000017; ++i) {
    large.push_back(static_cast<char>((i * 7919u + i / 13) & 0xFF));
  }
  std::string odd;
  for (int i = 0; i < 13; ++i) odd.push_back(static_cast<char>(200 + i));
  const struct {
    std::map<std::string, JournalEntry> entries;
    size_t size;
    uint64_t sum;
  } cases[] = {
      {{{"Planet.vda", JournalEntry("Planet.vda", true, "abcdefghijklm")}},
       157,
       0xbf0902aee678298aull},
      {{{"Squadron.vda", JournalEntry("Squadron.vda", true, large)},
        {"odd", JournalEntry("odd", true, odd)},
        {"new", JournalEntry("new", false, "")}},
       3000288,
       0xb1903866e60cbc90ull},
  };
  for (const auto& c : cases) {
    const std::string journal = EncodeJournal(c.entries);
    ASSERT_EQ(journal.size(), c.size);
    uint64_t sum = 0;
    for (int i = 7; i >= 0; --i)
      sum = (sum << 8) | static_cast<uint8_t>(journal[journal.size() - 8 + static_cast<size_t>(i)]);
    EXPECT_EQ(sum, c.sum) << c.entries.begin()->first;
    std::map<std::string, JournalEntry> read;
    EXPECT_EQ(ReadJournal(journal, read), JournalState::kComplete);
  }
}

// The chunk checksum is part of the stored format too; and any change confined to one word of
// a chunk changes it.
TEST(Journal, ChunkChecksumOfFixedContentsStaysAsStored) {
  std::string block;
  for (uint32_t i = 0; i < kJournalChunk; ++i) block.push_back(static_cast<char>(i * 31 + 7));
  const struct {
    std::string bytes;
    uint64_t sum;
  } cases[] = {{"", 0x79984f3d660a864dull},
               {"a", 0xac562c70799ba8d5ull},
               {block.substr(0, 13), 0x9c6672e75bc9473eull},
               {block, 0xfa55cc3fea4a5d4dull}};
  for (const auto& c : cases) EXPECT_EQ(JournalChunkSum(c.bytes), c.sum) << c.bytes.size();
  for (size_t at = 0; at < block.size(); at += 509) {
    std::string changed = block;
    changed[at] = static_cast<char>(changed[at] ^ 0x80);
    EXPECT_NE(JournalChunkSum(changed), JournalChunkSum(block)) << at;
  }
  // Lengths differ: a chunk cut short by the commit is not the whole one.
  EXPECT_NE(JournalChunkSum(std::string(8, '\0')), JournalChunkSum(std::string(16, '\0')));
}

// Which files a complete journal fits: each chunk of a saved range holds its original bytes or
// those the commit writes there, and nothing else; a file the commit removes may be in any state.
TEST(Journal, AJournalFitsOnlyFilesHoldingChunkByChunkTheOldOrTheNewBytes) {
  const std::string before(3 * kJournalChunk, 'o');
  const std::string after(3 * kJournalChunk, 'n');
  const auto sums = [](const std::string& bytes) {
    std::vector<uint64_t> out;
    ForEachJournalChunk(0, bytes.size(), [&](uint64_t from, uint64_t to) {
      out.push_back(JournalChunkSum(std::string_view(bytes).substr(from, to - from)));
    });
    return out;
  };
  JournalEntry entry("Planet.vda", true, "");
  entry.length = before.size();
  entry.newLength = after.size();
  entry.identity = "";
  entry.ranges.push_back({0, before, sums(after)});
  const std::string mixed = after.substr(0, kJournalChunk) + before.substr(kJournalChunk);
  std::string torn = mixed;
  torn[2 * kJournalChunk + 5] = 'n';  // one chunk half old, half new
  const struct {
    const char* what;
    std::optional<std::string> file;
    uint64_t newLength;
    bool fits;
  } cases[] = {
      {"the originals", before, after.size(), true},
      {"the commit's bytes", after, after.size(), true},
      {"some chunks written, the rest not", mixed, after.size(), true},
      {"a chunk neither", torn, after.size(), false},
      {"other bytes (a backup)", std::string(before.size(), 'b'), after.size(), false},
      {"cut short", before.substr(0, 100), after.size(), false},
      {"gone, though the commit keeps it", std::nullopt, after.size(), false},
      {"gone, as the commit removes it", std::nullopt, kJournalRemoved, true},
      // A roll-back cut short may have made it again, part-way.
      {"made again, cut short, as the commit removes it", before.substr(0, 100), kJournalRemoved,
       true},
  };
  for (const auto& c : cases) {
    MemoryFs fs;
    if (c.file) fs.AddFile("Planet.vda", *c.file);
    JournalEntry e = entry;
    e.newLength = c.newLength;
    e.identity = "1:2";  // a file system that cannot tell identities takes them on trust
    if (c.newLength == kJournalRemoved) e.ranges[0].committed.clear();
    const std::map<std::string, JournalEntry> entries{{"Planet.vda", e}};
    EXPECT_EQ(JournalMisfit(fs, ".", "3:4", entries).has_value(), !c.fits) << c.what;
  }
}

}  // namespace
}  // namespace vd
