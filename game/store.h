#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "game/journal.h"
#include "game/journal_scope.h"
#include "game/place.h"
#include "game/text_bytes.h"
#include "platform/failure.h"
#include "platform/fs.h"
#include "platform/paths.h"

namespace vd {

class RecordFile;

// One file of the game as the run sees it: loaded on first use, changed in memory.
struct StagedFile {
  std::string path;  // host path; for a file the run creates, where the creation lands
  bool existedBefore = false;
  std::string original;  // a text file's bytes on disk before the run (record files: not kept)
  uint64_t originalSize = 0;
  bool originalLoaded = false;  // `original` holds the bytes
  bool exists = false;          // as the run leaves it
  TextBytes bytes;          // a text file's bytes as the run leaves it (a record file's: its table)
  bool bytesReady = false;  // `bytes` is set (a text file's copy is taken on first use)
  RecordFile* records = nullptr;  // set when the file is open for random access
};

// A record file open for random access with its record length: the records are decoded once
// when it is opened and kept in memory; the bytes are encoded again only for records the run
// wrote, at the commit.
class RecordFile {
 public:
  virtual ~RecordFile() = default;

  // Record n; bytes past the end of the file read as zero. n < 1: "Bad record number".
  std::string Read(long n) const;
  // Writes record n, lengthening the file (a gap before it is zero-filled).
  void Write(long n, const std::string& record);
  int Length() const { return length_; }

  // The file's length as the run leaves it.
  uint64_t Size() const { return size_; }
  // Takes the file's bytes as they are on disk, in pieces of whole records, then their end.
  virtual void Reserve(uint64_t /*bytes*/) {}
  void Load(std::string_view bytes);
  void Loaded();

  // The byte ranges [first, second) the commit writes, in order: the records the run changed
  // (a record written back as it was is not one) and whatever lies past the original end, with
  // the unchanged bytes of short gaps between them.
  std::vector<std::pair<uint64_t, uint64_t>> ChangedRanges() const;
  // The file's bytes in [from, to) as the run leaves them.
  void Encode(uint64_t from, uint64_t to, std::string& out) const;

 protected:
  RecordFile(const StagedFile& file, int length, const Place* const& place);
  // Row `index` (from 0) of the table, encoded into length_ bytes, and back.
  virtual void EncodeRow(size_t index, char* out) const = 0;
  virtual void DecodeRow(size_t index, const char* in) = 0;
  // Rows first .. first + count - 1, encoded one after another.
  virtual void EncodeRows(size_t first, size_t count, char* out) const;
  // Appends rows decoded from whole records (a short last one reads as zero-filled).
  virtual void AppendRows(std::string_view bytes) = 0;
  virtual void Grow(size_t rows) = 0;

  // Checks n and returns its row, lengthening the table for a write. Inline: every record
  // read and written goes through it.
  size_t Row(long n) const {
    if (n < 1) BadRecordNumber();
    return static_cast<size_t>(n - 1);
  }
  size_t RowForWrite(long n);
  // Row `row` is within the file and all of its record's bytes are (none cut off at the end).
  bool HoldsWhole(size_t row) const;
  size_t Rows() const { return rows_; }

  [[noreturn]] void BadRecordNumber() const;

  const StagedFile& file_;
  int length_;
  // The store's place pointer itself, so a place set after the file was opened still counts.
  const Place* const& place_;

 private:
  size_t rows_ = 0;
  uint64_t size_ = 0;
  std::vector<bool> written_;
};

// A record file of one record type, as typed records.
template <class R>
class RecordTable : public RecordFile {
 public:
  RecordTable(const StagedFile& file, const Place* const& place)
      : RecordFile(file, R::kLength, place) {}

  // Record n (a zero record past the end). n < 1: "Bad record number".
  const R& Get(long n) const {
    static const R kZero{};
    const size_t row = Row(n);
    return row < rows_.size() ? rows_[row] : kZero;
  }
  // A hint that record n will be read soon: its row is brought towards the cache. Any n.
  void Prefetch(long n) const {
    const size_t row = static_cast<size_t>(n) - 1;  // n < 1 wraps past every row
    if (row >= rows_.size()) return;
    // A row may straddle cache lines: every one it touches is fetched.
    const char* at = reinterpret_cast<const char*>(rows_.data() + row);
    for (size_t offset = 0; offset < sizeof(R); offset += 64) __builtin_prefetch(at + offset);
    __builtin_prefetch(at + sizeof(R) - 1);
  }
  void Put(long n, const R& record) {
    const size_t row = Row(n);
    // Writing back what a whole record holds changes nothing: the commit leaves it alone.
    if (HoldsWhole(row) && rows_[row].SameBytes(record)) return;
    rows_[RowForWrite(n)] = record;
  }

 protected:
  void EncodeRow(size_t index, char* out) const override { rows_[index].EncodeTo(out); }
  void EncodeRows(size_t first, size_t count, char* out) const override {
    R::EncodeEach(rows_.data() + first, count, out);
  }
  void DecodeRow(size_t index, const char* in) override {
    rows_[index] = R::DecodeFrom(in, R::kLength);
  }
  void Reserve(uint64_t bytes) override {
    rows_.reserve(static_cast<size_t>(bytes / R::kLength + 1));
  }
  void AppendRows(std::string_view bytes) override {
    const size_t whole = bytes.size() / R::kLength;
    const size_t first = rows_.size();
    rows_.resize(first + whole);
    R::DecodeEach(bytes.data(), whole, rows_.data() + first);
    const size_t rest = bytes.size() - whole * R::kLength;
    if (rest > 0) rows_.push_back(R::DecodeFrom(bytes.data() + whole * R::kLength, rest));
  }
  void Grow(size_t rows) override {
    if (rows_.size() < rows) rows_.resize(rows);
  }

 private:
  std::vector<R> rows_;
};

// All file access of one vdnight run. Nothing reaches the disk before Commit(), which writes
// every changed file at once behind a rollback journal, so a failed or interrupted run leaves
// the game as it was. Failures carry the text of the run-time error and the run's place.
class GameStore {
 public:
  static constexpr const char* kJournalName = kJournalFileName;

  // `place` (may be null) is read when a failure is raised, to say where the run was.
  GameStore(Fs& fs, std::string gameDir, const Place* place);
  ~GameStore();

  // Where failures say the run was; the string must outlive the store's use.
  void SetPlace(const Place* place) { place_ = place; }

  // Takes the exclusive lock on the game directory ("Permission denied" when another run holds
  // it) and rolls back whatever an interrupted commit left, as Lock and RollBack.
  void Begin(const std::vector<std::string>& bulletins = {});
  void Lock();
  // Puts back what the journal of an interrupted commit saved. It may name only files directly
  // in the game directory and those in `named` (see JournalScope); one that names anything
  // else fails with the entry's name before any file is touched. A journal that cannot be
  // applied fails, saying what to fix; it is kept for the next start. An unsealed journal is
  // discarded: its commit never touched a game file.
  void RollBack(const std::set<std::string>& named);

  // Opens a record file, creating it (empty) when it does not exist. The same name gives the
  // same file for the whole run.
  RecordFile& OpenRecords(const std::string& name, int length);
  // The same for a file of a known record type, as typed records.
  template <class R>
  RecordTable<R>& OpenTable(const std::string& name);

  // Text files. ReadText: the file must exist ("File not found", "Path not found").
  bool Exists(const std::string& name);
  std::string ReadText(const std::string& name);
  // AppendText creates a missing file; WriteText creates or empties it; both need the directory
  // ("Path not found").
  void AppendText(const std::string& name, std::string_view bytes);
  void WriteText(const std::string& name, const std::string& bytes);
  // Deletes the file; "File not found" when it does not exist.
  void Delete(const std::string& name);

  // Writes every changed file; on a failure part-way everything is put back before the failure
  // goes on. Once the journal is gone the new month stands: a failure after that point is no
  // failure of the run but returned as a warning (empty when there is none).
  std::string Commit();

 private:
  struct Name {
    StagedFile* file;
    bool directoryExists;
  };
  StagedFile& Stage(const std::string& name, bool needDirectory, bool forRecords = false);
  void LoadRecords(StagedFile& file, RecordFile& records);
  StagedFile& StageRecords(const std::string& name);
  StagedFile& StageText(const std::string& name, bool needDirectory);
  std::string JournalPath() const;
  void RollBackJournal(const JournalScope& scope);
  [[noreturn]] void Raise(FailureText text) const;

  Fs& fs_;
  std::string gameDir_;
  const Place* place_;
  std::unique_ptr<DirectoryLock> lock_;
  std::optional<PathResolver> resolver_;
  std::unordered_map<std::string, Name> names_;
  std::map<std::string, std::unique_ptr<StagedFile>> files_;
  std::map<std::string, std::unique_ptr<RecordFile>> recordFiles_;
};

// A file of arbitrary record length, as bytes.
class ByteRecords : public RecordFile {
 public:
  ByteRecords(const StagedFile& file, int length, const Place* const& place);

 protected:
  void EncodeRow(size_t index, char* out) const override;
  void DecodeRow(size_t index, const char* in) override;
  void AppendRows(std::string_view bytes) override;
  void Grow(size_t rows) override;

 private:
  std::string bytes_;
};

template <class R>
RecordTable<R>& GameStore::OpenTable(const std::string& name) {
  StagedFile& file = StageRecords(name);
  if (file.records == nullptr) {
    auto table = std::make_unique<RecordTable<R>>(file, place_);
    LoadRecords(file, *table);
    file.records = table.get();
    recordFiles_.emplace(file.path, std::move(table));
  }
  // One file is one record type for the whole run.
  auto* table = dynamic_cast<RecordTable<R>*>(file.records);
  if (table == nullptr) Raise(FailureText::kTypeMismatch);
  return *table;
}

}  // namespace vd
