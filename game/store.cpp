#include "game/store.h"

#include <algorithm>
#include <cstring>
#include <set>

#include "platform/failure.h"
#include "platform/paths.h"

namespace vd {

namespace {

// Pieces in which large files are encoded and written, so no file is copied whole.
constexpr uint64_t kPiece = 1 << 20;
// At most this many pieces go to the file system in one batch.
constexpr size_t kBatchPieces = 4096;
// Changed records this close together are written as one range, with the unchanged bytes
// between them (the journal keeps their originals too): a month whose changes lie scattered
// over a file costs a few large writes, not one per record. A page: rewriting less than one
// costs less than the call it saves.
constexpr uint64_t kCoalesceGap = 4096;

std::string PlaceText(const Place* place) {
  return place != nullptr ? place->Text() : std::string();
}

}  // namespace

RecordFile::RecordFile(const StagedFile& file, int length, const Place* const& place)
    : file_(file), length_(length), place_(place) {}

void RecordFile::Load(std::string_view bytes) {
  AppendRows(bytes);
  size_ += bytes.size();
}

void RecordFile::Loaded() {
  rows_ = static_cast<size_t>((size_ + static_cast<uint64_t>(length_) - 1) /
                              static_cast<uint64_t>(length_));
  Grow(rows_);
  written_.assign(rows_, false);
}

void RecordFile::BadRecordNumber() const { Fail(FailureText::kBadRecordNumber, PlaceText(place_)); }

size_t RecordFile::RowForWrite(long n) {
  const size_t row = Row(n);
  if (row >= rows_) {
    Grow(row + 1);
    rows_ = row + 1;
    written_.resize(rows_, false);
  }
  written_[row] = true;
  size_ =
      std::max<uint64_t>(size_, static_cast<uint64_t>(row + 1) * static_cast<uint64_t>(length_));
  return row;
}

std::string RecordFile::Read(long n) const {
  const size_t row = Row(n);
  std::string record(static_cast<size_t>(length_), '\0');
  if (row < rows_) EncodeRow(row, record.data());
  return record;
}

bool RecordFile::HoldsWhole(size_t row) const {
  return row < rows_ && static_cast<uint64_t>(row + 1) * static_cast<uint64_t>(length_) <= size_;
}

void RecordFile::Write(long n, const std::string& record) {
  const size_t row = Row(n);
  // A shorter record replaces only its own bytes.
  std::string full(static_cast<size_t>(length_), '\0');
  if (row < rows_) EncodeRow(row, full.data());
  const std::string before = full;
  full.replace(0, std::min(record.size(), full.size()), record.substr(0, full.size()));
  // The same bytes over a whole record change nothing: the commit leaves it alone.
  if (HoldsWhole(row) && full == before) return;
  DecodeRow(RowForWrite(n), full.data());
}

std::vector<std::pair<uint64_t, uint64_t>> RecordFile::ChangedRanges() const {
  std::vector<std::pair<uint64_t, uint64_t>> ranges;
  const uint64_t originalSize = file_.originalSize;
  const uint64_t length = static_cast<uint64_t>(length_);
  for (size_t i = 0; i < rows_; ++i) {
    const uint64_t from = i * length;
    const uint64_t to = std::min(from + length, size_);
    if (from >= to) break;
    // A record the run changed, or bytes past the file's original end.
    if (!written_[i] && to <= originalSize) continue;
    if (ranges.empty() || from - ranges.back().second > kCoalesceGap) {
      ranges.emplace_back(from, from);
    }
    ranges.back().second = to;
  }
  return ranges;
}

void RecordFile::EncodeRows(size_t first, size_t count, char* out) const {
  for (size_t i = 0; i < count; ++i) EncodeRow(first + i, out + i * static_cast<size_t>(length_));
}

void RecordFile::Encode(uint64_t from, uint64_t to, std::string& out) const {
  out.assign(to - from, '\0');
  const uint64_t length = static_cast<uint64_t>(length_);
  std::string row(static_cast<size_t>(length_), '\0');
  for (uint64_t i = from / length; i < rows_ && i * length < to;) {
    const uint64_t start = std::max(from, i * length);
    const uint64_t end = std::min(to, (i + 1) * length);
    if (start == i * length && end == start + length) {
      // Rows i to last - 1 lie wholly inside: straight into place.
      const uint64_t last = std::min<uint64_t>(rows_, to / length);
      EncodeRows(static_cast<size_t>(i), static_cast<size_t>(last - i),
                 out.data() + (start - from));
      i = last;
      continue;
    }
    EncodeRow(static_cast<size_t>(i), row.data());
    std::memcpy(out.data() + (start - from), row.data() + (start - i * length), end - start);
    ++i;
  }
}

ByteRecords::ByteRecords(const StagedFile& file, int length, const Place* const& place)
    : RecordFile(file, length, place) {}

void ByteRecords::AppendRows(std::string_view bytes) { bytes_.append(bytes); }

void ByteRecords::EncodeRow(size_t index, char* out) const {
  std::memcpy(out, bytes_.data() + index * static_cast<size_t>(length_),
              static_cast<size_t>(length_));
}

void ByteRecords::DecodeRow(size_t index, const char* in) {
  std::memcpy(bytes_.data() + index * static_cast<size_t>(length_), in,
              static_cast<size_t>(length_));
}

void ByteRecords::Grow(size_t rows) {
  if (bytes_.size() < rows * static_cast<size_t>(length_)) {
    bytes_.resize(rows * static_cast<size_t>(length_), '\0');
  }
}

GameStore::GameStore(Fs& fs, std::string gameDir, const Place* place)
    : fs_(fs), gameDir_(std::move(gameDir)), place_(place) {}

GameStore::~GameStore() = default;

std::string GameStore::JournalPath() const {
  return gameDir_ == "." ? kJournalName : gameDir_ + "/" + kJournalName;
}

void GameStore::Raise(FailureText text) const { Fail(text, PlaceText(place_)); }

void GameStore::Begin(const std::vector<std::string>& bulletins) {
  Lock();
  RollBack(BulletinPaths(fs_, bulletins));
}

void GameStore::Lock() { lock_ = fs_.LockDirectory(gameDir_); }

void GameStore::RollBack(const std::set<std::string>& named) {
  RollBackJournal(JournalScope{gameDir_, named});
}

namespace {

// Whether a file holds what the journal says it held before the commit.
bool HoldsOriginal(Fs& fs, const JournalEntry& entry) {
  const EntryKind kind = fs.Kind(entry.path);
  if (!entry.existed) return kind == EntryKind::kMissing;
  if (kind != EntryKind::kFile) return false;
  const std::string bytes = fs.Read(entry.path);
  if (bytes.size() != entry.length) return false;
  for (const JournalRange& range : entry.ranges) {
    if (bytes.compare(range.offset, range.bytes.size(), range.bytes) != 0) return false;
  }
  return true;
}

// The bytes of a file restored whole from its ranges, when they cover it; for a file that the
// commit deleted.
std::optional<std::string> WholeOriginal(const JournalEntry& entry) {
  std::string bytes;
  for (const JournalRange& range : entry.ranges) {
    if (range.offset != bytes.size()) return std::nullopt;
    bytes += range.bytes;
  }
  if (bytes.size() != entry.length) return std::nullopt;
  return bytes;
}

}  // namespace

void GameStore::RollBackJournal(const JournalScope& scope) {
  const std::string journal = JournalPath();
  if (fs_.Kind(journal) != EntryKind::kFile) return;
  std::map<std::string, JournalEntry> entries;
  const JournalState state = ReadJournal(fs_.Read(journal), entries);
  if (state == JournalState::kDamaged) {
    Fail(FailureText::kDeviceIoError,
         journal +
             " is damaged and cannot be rolled back; restore the game files "
             "from a backup, then delete " +
             journal);
  }
  for (const auto& [path, entry] : entries) {
    if (!JournalMayTouch(fs_, scope, path)) throw JournalEntryRefused(journal, path);
  }
  // An unsealed journal means its commit never reached the game files.
  std::map<std::string, FailureText> problems;  // path -> failure text
  std::set<std::string> directories;
  if (state == JournalState::kComplete) {
    // First give back the space the commit took: remove what it created, cut what it
    // lengthened. Then the originals fit where they were.
    for (const auto& [path, entry] : entries) {
      try {
        const EntryKind kind = fs_.Kind(path);
        if (kind != EntryKind::kFile) continue;
        if (!entry.existed) {
          fs_.Remove(path);
          directories.insert(DirectoryOf(path));
        } else if (fs_.Size(path) > entry.length) {
          fs_.Truncate(path, entry.length);
        }
      } catch (const Failure& failure) {
        problems.emplace(path, failure.Name());
      }
    }
    for (const auto& [path, entry] : entries) {
      if (!entry.existed) continue;
      try {
        if (fs_.Kind(path) != EntryKind::kFile) {
          const std::optional<std::string> whole = WholeOriginal(entry);
          if (!whole) Fail(FailureText::kFileNotFound, path);
          fs_.Write(path, *whole);
          directories.insert(DirectoryOf(path));
        } else {
          for (const JournalRange& range : entry.ranges) {
            fs_.WriteAt(path, range.offset, range.bytes);
          }
          fs_.Truncate(path, entry.length);
        }
        fs_.Sync(path);
      } catch (const Failure& failure) {
        problems.emplace(path, failure.Name());
      }
    }
    for (const std::string& dir : directories) fs_.Sync(dir);
  }
  // A file that could not be changed may hold its original already (the commit failed on it):
  // only one that does not keeps the journal.
  for (auto it = problems.begin(); it != problems.end();) {
    bool fine = false;
    try {
      fine = HoldsOriginal(fs_, entries.at(it->first));
    } catch (const Failure&) {
    }
    it = fine ? problems.erase(it) : std::next(it);
  }
  if (!problems.empty()) {
    const auto& [path, text] = *problems.begin();
    Fail(text, "rolling back " + journal + ": " + path +
                   " cannot be put back; make it writable for this user, then run vdnight again "
                   "(the journal is kept until then)");
  }
  fs_.Remove(journal);
  fs_.Sync(gameDir_);
}

StagedFile& GameStore::Stage(const std::string& name, bool needDirectory, bool forRecords) {
  auto known = names_.find(name);
  if (known == names_.end()) {
    if (!resolver_) resolver_.emplace(fs_);
    const ResolvedPath resolved = resolver_->Resolve(name);
    auto found = files_.find(resolved.path);
    StagedFile* staged = found != files_.end() ? found->second.get() : nullptr;
    if (staged == nullptr) {
      auto file = std::make_unique<StagedFile>();
      file->path = resolved.path;
      const EntryKind kind =
          resolved.directoryExists ? fs_.Kind(resolved.path) : EntryKind::kMissing;
      if (kind == EntryKind::kDirectory) Raise(FailureText::kPathFileAccessError);
      if (kind == EntryKind::kFile) {
        file->existedBefore = true;
        file->exists = true;
        // A record file is read piece by piece into its table when it is opened.
        if (!forRecords) {
          file->original = fs_.Read(resolved.path);
          file->originalSize = file->original.size();
          file->originalLoaded = true;
        }
      } else if (resolved.directoryExists) {
        // A new file is created where a dangling link points; the journal must name that.
        file->path = fs_.CreationTarget(resolved.path);
      }
      staged = files_.emplace(resolved.path, std::move(file)).first->second.get();
    }
    known = names_.emplace(name, Name{staged, resolved.directoryExists}).first;
  }
  if (!known->second.directoryExists && needDirectory) Raise(FailureText::kPathNotFound);
  return *known->second.file;
}

StagedFile& GameStore::StageRecords(const std::string& name) {
  StagedFile& file = Stage(name, true, true);
  file.exists = true;
  return file;
}

void GameStore::LoadRecords(StagedFile& file, RecordFile& records) {
  if (file.originalLoaded) {
    records.Load(file.original);
  } else if (file.existedBefore) {
    records.Reserve(fs_.Size(file.path));
    // In pieces of whole records, so the file is never held twice.
    const size_t piece = static_cast<size_t>(
        std::max<uint64_t>(1, kPiece / static_cast<uint64_t>(records.Length())) *
        static_cast<uint64_t>(records.Length()));
    std::string bytes;
    for (uint64_t at = 0;; at += piece) {
      fs_.ReadAtInto(file.path, at, piece, bytes);
      records.Load(bytes);
      file.originalSize += bytes.size();
      if (bytes.size() < piece) break;
    }
  }
  records.Loaded();
}

StagedFile& GameStore::StageText(const std::string& name, bool needDirectory) {
  StagedFile& file = Stage(name, needDirectory);
  if (file.existedBefore && !file.originalLoaded) {
    file.original = fs_.Read(file.path);
    file.originalSize = file.original.size();
    file.originalLoaded = true;
  }
  if (!file.bytesReady) {
    if (file.exists) file.bytes.Assign(file.original);
    file.bytesReady = true;
  }
  return file;
}

RecordFile& GameStore::OpenRecords(const std::string& name, int length) {
  StagedFile& file = StageRecords(name);
  if (file.records == nullptr) {
    auto records = std::make_unique<ByteRecords>(file, length, place_);
    LoadRecords(file, *records);
    file.records = records.get();
    recordFiles_.emplace(file.path, std::move(records));
  }
  return *file.records;
}

bool GameStore::Exists(const std::string& name) { return Stage(name, false).exists; }

std::string GameStore::ReadText(const std::string& name) {
  const StagedFile& file = StageText(name, true);
  if (!file.exists) Raise(FailureText::kFileNotFound);
  if (file.records != nullptr) {
    std::string bytes;
    file.records->Encode(0, file.records->Size(), bytes);
    return bytes;
  }
  return file.bytes.Whole();
}

void GameStore::AppendText(const std::string& name, std::string_view bytes) {
  StagedFile& file = StageText(name, true);
  if (!file.exists) file.bytes.Clear();
  file.exists = true;
  file.bytes.Append(bytes);
}

void GameStore::WriteText(const std::string& name, const std::string& bytes) {
  StagedFile& file = StageText(name, true);
  file.exists = true;
  file.bytes.Assign(bytes);
}

void GameStore::Delete(const std::string& name) {
  StagedFile& file = StageText(name, true);
  if (!file.exists) Raise(FailureText::kFileNotFound);
  file.exists = false;
  file.bytes.Clear();
}

namespace {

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

// The journal's record of one change: the original bytes of every range it overwrites, and of
// what it cuts off the end.
JournalFile Saved(const Change& change) {
  const StagedFile& file = *change.file;
  JournalFile saved{file.path, file.existedBefore, file.originalSize, {}};
  if (!file.existedBefore) return saved;
  if (file.records != nullptr) {
    // Still on the disk until the commit writes them.
    for (const auto& [from, to] : change.ranges) {
      const uint64_t end = std::min(to, file.originalSize);
      if (from < end) saved.spans.push_back(JournalSpan{from, {}, true, end - from});
    }
    return saved;
  }
  const std::string_view original = file.original;
  if (!file.exists) {
    saved.spans.push_back(JournalSpan{0, original});
    return saved;
  }
  uint64_t end = 0;
  for (const auto& [from, to] : change.ranges) {
    if (from < original.size()) {
      end = std::min<uint64_t>(to, original.size());
      saved.spans.push_back(JournalSpan{from, original.substr(from, end - from)});
    }
  }
  const uint64_t cut = std::max(change.size, end);
  if (cut < original.size()) saved.spans.push_back(JournalSpan{cut, original.substr(cut)});
  return saved;
}

}  // namespace

std::string GameStore::Commit() {
  std::vector<Change> changes;
  std::set<std::string> directories;
  for (const auto& [key, file] : files_) {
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
  std::vector<JournalFile> journal;
  for (const Change& change : changes) journal.push_back(Saved(change));
  if (changes.empty()) return {};

  const std::string journalPath = JournalPath();
  try {
    bool first = true;
    const uint64_t length = WriteJournal(
        journal,
        [&](std::string_view piece) {
          if (first) {
            fs_.Write(journalPath, std::string(piece));
          } else {
            fs_.Append(journalPath, std::string(piece));
          }
          first = false;
        },
        [&](const std::string& path, const std::vector<Fs::Extent>& extents) {
          return fs_.ReadAtEach(path, extents);
        });
    // The seal goes on only once the rest is on the disk: a journal that a power cut caught
    // half-written is then known for one that no game file depends on.
    fs_.Sync(journalPath);
    const JournalSeal seal = SealJournal(length);
    fs_.WriteAt(journalPath, seal.offset, seal.bytes);
    fs_.Sync(journalPath);
    fs_.Sync(gameDir_);
  } catch (...) {
    // No game file has been touched yet (whatever stopped the journal: a failure or memory).
    try {
      if (fs_.Kind(journalPath) == EntryKind::kFile) fs_.Remove(journalPath);
    } catch (const Failure&) {
    }
    throw;
  }
  try {
    for (const Change& change : changes) {
      const StagedFile& file = *change.file;
      if (!file.exists) {
        fs_.Remove(file.path);
        continue;
      }
      if (!file.existedBefore) fs_.Write(file.path, std::string());
      // The changed pieces in order, handed over in batches of about kPiece bytes: a month
      // that changes records all over a file writes thousands of small ranges.
      std::vector<Fs::Piece> batch;
      uint64_t batched = 0;
      const auto flush = [&] {
        if (!batch.empty()) fs_.WriteAtEach(file.path, batch);
        batch.clear();
        batched = 0;
      };
      for (const auto& [from, to] : change.ranges) {
        for (uint64_t at = from; at < to; at += kPiece) {
          const uint64_t end = std::min(to, at + kPiece);
          Fs::Piece& piece = batch.emplace_back();
          piece.offset = at;
          if (file.records) {
            file.records->Encode(at, end, piece.bytes);
          } else {
            file.bytes.Copy(at, end, piece.bytes);
          }
          batched += end - at;
          if (batched >= kPiece || batch.size() >= kBatchPieces) flush();
        }
      }
      flush();
      if (file.existedBefore && change.size < file.originalSize) {
        fs_.Truncate(file.path, change.size);
      }
      fs_.Sync(file.path);
    }
    for (const std::string& dir : directories) fs_.Sync(dir);
    fs_.Remove(journalPath);
  } catch (...) {
    // Put every file back from the journal now, whatever stopped the writing (a failure, or
    // memory running out); what cannot be put back keeps the journal, and the failure then
    // says what to fix. The journal may put back only what this commit journaled.
    JournalScope own{gameDir_, {}};
    for (const Change& change : changes) own.named.insert(change.file->path);
    RollBackJournal(own);
    throw;
  }
  // The new month stands from here on.
  try {
    fs_.Sync(gameDir_);
  } catch (const Failure& failure) {
    return "the new month is written but may not be on disk yet (" + failure.Text() +
           " syncing the game directory)";
  }
  return {};
}

}  // namespace vd
