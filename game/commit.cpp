// SPDX-License-Identifier: MIT
// The commit: every changed file written at once behind a rollback journal, step by step.
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "game/store.h"
#include "platform/failure.h"
#include "platform/paths.h"

namespace vd {

namespace {

// Pieces in which large files are encoded and written, so no file is copied whole.
constexpr uint64_t kWritePiece = 1 << 20;
// At most this many pieces go to the file system in one batch.
constexpr size_t kBatchPieces = 4096;

// What the commit does to one file.
struct Change {
  StagedFile* file;
  std::vector<std::pair<uint64_t, uint64_t>> ranges;  // what it writes, in the new bytes
  uint64_t size = 0;                                  // the new length
};

// A text file changes from the first byte that differs to its end.
std::vector<std::pair<uint64_t, uint64_t>> TextRanges(const StagedFile& file) {
  const uint64_t before = file.original.size();
  const uint64_t after = file.bytes.size();
  const uint64_t first = file.bytes.CommonPrefix(file.original);
  if (first == std::min(before, after) && before == after) return {};
  if (first == after) return {{first, first}};  // only cut short
  return {{first, after}};
}

// The checksums of the bytes the commit writes over each chunk of [offset, offset + length),
// cut to the file's new length. The new bytes are made a piece at a time into `buffer`, as
// the writer makes them.
std::vector<uint64_t> CommittedSums(const Change& change, uint64_t offset, uint64_t length,
                                    std::string& buffer) {
  const StagedFile& file = *change.file;
  const uint64_t end = std::min(offset + length, change.size);
  std::string_view piece;
  uint64_t pieceFrom = 0;
  uint64_t pieceTo = 0;
  std::vector<uint64_t> sums;
  ForEachJournalChunk(offset, length, [&](uint64_t from, uint64_t to) {
    if (from < end && from >= pieceTo) {
      // Pieces end on kWritePiece boundaries, which are chunk boundaries too.
      pieceFrom = from;
      pieceTo = std::min(end, (from / kWritePiece + 1) * kWritePiece);
      if (file.records != nullptr) {
        file.records->Encode(pieceFrom, pieceTo, buffer);
        piece = buffer;
      } else {
        piece = file.bytes.View(pieceFrom, pieceTo, buffer);
      }
    }
    const std::string_view held =
        from < end ? piece.substr(from - pieceFrom, std::min(to, end) - from) : "";
    sums.push_back(JournalChunkSum(held));
  });
  return sums;
}

// The journal's record of one change: the original bytes of every range it overwrites, and of
// what it cuts off the end; what identifies the file, and what the commit writes there.
JournalFile Saved(Fs& fs, const Change& change) {
  const StagedFile& file = *change.file;
  JournalFile saved{file.path,
                    file.existedBefore,
                    file.originalSize,
                    {},
                    {},
                    file.exists ? change.size : kJournalRemoved};
  if (!file.existedBefore) return saved;
  saved.identity = fs.Identity(file.path);
  std::string buffer;
  const auto add = [&](JournalSpan span) {
    if (file.exists) span.committed = CommittedSums(change, span.offset, span.Size(), buffer);
    saved.spans.push_back(std::move(span));
  };
  if (file.records != nullptr) {
    // Still on the disk until the commit writes them.
    for (const auto& [from, to] : change.ranges) {
      const uint64_t end = std::min(to, file.originalSize);
      if (from < end) add(JournalSpan{from, {}, true, end - from, {}});
    }
    return saved;
  }
  const std::string_view original = file.original;
  if (!file.exists) {
    add(JournalSpan{0, original, false, 0, {}});
    return saved;
  }
  uint64_t end = 0;
  for (const auto& [from, to] : change.ranges) {
    if (from < original.size()) {
      end = std::min<uint64_t>(to, original.size());
      add(JournalSpan{from, original.substr(from, end - from), false, 0, {}});
    }
  }
  const uint64_t cut = std::max(change.size, end);
  if (cut < original.size()) add(JournalSpan{cut, original.substr(cut), false, 0, {}});
  return saved;
}

// Every file the run changed and what changes in it, in path order; `directories` gets the
// directories whose entries change (a file created or deleted).
std::vector<Change> ChangesToCommit(const std::map<std::string, std::unique_ptr<StagedFile>>& files,
                                    std::set<std::string>& directories) {
  std::vector<Change> changes;
  for (const auto& [key, file] : files) {
    // A file only looked at is not changed.
    if (file->records == nullptr && !file->bytesReady) continue;
    Change change{file.get(), {}, 0};
    if (file->exists) {
      change.size = file->records ? file->records->Size() : file->bytes.size();
      if (!file->existedBefore) {
        change.ranges.emplace_back(0, change.size);
      } else if (file->records != nullptr) {
        change.ranges = file->records->ChangedRanges();
        if (change.ranges.empty()) continue;
      } else {
        change.ranges = TextRanges(*file);
        if (change.ranges.empty()) continue;
      }
    } else if (!file->existedBefore) {
      continue;
    }
    if (file->exists != file->existedBefore) directories.insert(DirectoryOf(file->path));
    changes.push_back(std::move(change));
  }
  return changes;
}

// The journal is made new, exclusively and not through a link: whatever has its name (a link
// or a file planted by whoever may write the game directory) is removed first, not written.
void StartJournal(Fs& fs, const std::string& journalPath, const std::string& piece) {
  if (fs.WriteNew(journalPath, piece)) return;
  fs.Remove(journalPath);
  if (!fs.WriteNew(journalPath, piece)) Fail(FailureText::kPermissionDenied, journalPath);
}

// Step 1: the journal of the originals, written and synced, then sealed and synced, and its
// name synced into the directory. Whatever stops it, no game file has been touched: the
// journal is removed again before the failure goes on.
void WriteAndSyncJournal(Fs& fs, const std::string& journalPath, const std::string& gameDir,
                         const std::vector<Change>& changes) {
  std::vector<JournalFile> journal;
  for (const Change& change : changes) journal.push_back(Saved(fs, change));
  try {
    bool first = true;
    const uint64_t length = WriteJournal(
        journal,
        [&](const std::string& piece) {
          if (first) {
            StartJournal(fs, journalPath, piece);
          } else {
            fs.Append(journalPath, piece);
          }
          first = false;
        },
        [&](const std::string& path, const std::vector<Fs::Extent>& extents) {
          return fs.ReadAtEach(path, extents);
        },
        fs.Identity(gameDir));
    // The seal goes on only once the rest is on the disk: a journal that a power cut caught
    // half-written is then known for one that no game file depends on.
    fs.Sync(journalPath);
    const JournalSeal seal = SealJournal(length);
    fs.WriteAt(journalPath, seal.offset, seal.bytes);
    fs.Sync(journalPath);
    fs.Sync(gameDir);
  } catch (...) {
    try {
      if (fs.Kind(journalPath) == EntryKind::kFile) fs.Remove(journalPath);
    } catch (const Failure&) {
    }
    throw;
  }
}

// One file's new bytes in place (or its removal): the changed ranges in order, handed over in
// batches of about kWritePiece bytes, then the cut to its new length and a sync.
void WriteAndSyncFile(Fs& fs, const Change& change) {
  const StagedFile& file = *change.file;
  if (!file.exists) {
    fs.Remove(file.path);
    return;
  }
  if (!file.existedBefore) fs.Write(file.path, std::string());
  std::vector<Fs::Piece> batch;
  // The encoded pieces of a batch, kept from one batch to the next: their memory is neither
  // allocated nor cleared again for each.
  std::vector<std::string> encoded;
  uint64_t batched = 0;
  const auto flush = [&] {
    if (!batch.empty()) fs.WriteAtEach(file.path, batch);
    batch.clear();
    batched = 0;
  };
  for (const auto& [from, to] : change.ranges) {
    // Pieces end on the file's own kWritePiece boundaries, so a write stopped between two
    // leaves each journal chunk whole.
    for (uint64_t at = from, end = from; at < to; at = end) {
      end = std::min(to, (at / kWritePiece + 1) * kWritePiece);
      if (encoded.size() == batch.size()) encoded.emplace_back();
      std::string& bytes = encoded[batch.size()];
      Fs::Piece& piece = batch.emplace_back();
      piece.offset = at;
      if (file.records) {
        file.records->Encode(at, end, bytes);
        piece.bytes = bytes;
      } else {
        // A text file's bytes are written from where they lie when they can be.
        piece.bytes = file.bytes.View(at, end, bytes);
      }
      batched += end - at;
      if (batched >= kWritePiece || batch.size() >= kBatchPieces) flush();
    }
  }
  flush();
  if (file.existedBefore && change.size < file.originalSize) fs.Truncate(file.path, change.size);
  fs.Sync(file.path);
}

// Step 2: every file written and synced, then the directories whose entries changed.
void WriteAndSyncFiles(Fs& fs, const std::vector<Change>& changes,
                       const std::set<std::string>& directories) {
  for (const Change& change : changes) WriteAndSyncFile(fs, change);
  for (const std::string& dir : directories) fs.Sync(dir);
}

}  // namespace

std::string GameStore::Commit() {
  std::set<std::string> directories;
  const std::vector<Change> changes = ChangesToCommit(files_, directories);
  if (changes.empty()) return {};
  const std::string journal = JournalPath();
  WriteAndSyncJournal(fs_, journal, gameDir_, changes);
  try {
    WriteAndSyncFiles(fs_, changes, directories);
    // Step 3: the journal goes; from here on the new month stands.
    fs_.Remove(journal);
  } catch (...) {
    // Put every file back from the journal now, whatever stopped the writing (a failure, or
    // memory running out); what cannot be put back keeps the journal, and the failure then
    // says what to fix. The journal may put back only what this commit journaled.
    JournalScope own{gameDir_, {}};
    for (const Change& change : changes) own.named.insert(change.file->path);
    RollBackJournal(own, true);
    throw;
  }
  // Step 4: the journal's removal synced into the directory.
  try {
    fs_.Sync(gameDir_);
  } catch (const Failure& failure) {
    return "the new month is written but may not be on disk yet (" + failure.Text() +
           " syncing the game directory)";
  }
  return {};
}

}  // namespace vd
