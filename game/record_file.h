// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/place.h"
#include "game/staged_file.h"

namespace vd {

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
  // Inline, as Row: a month's walk writes a million records.
  bool HoldsWhole(size_t row) const {
    return row < rows_ && static_cast<uint64_t>(row + 1) * static_cast<uint64_t>(length_) <= size_;
  }
  // RowForWrite for a row HoldsWhole: only marked written, as nothing needs to grow.
  void MarkWritten(size_t row) { written_[row / 64] |= uint64_t{1} << (row % 64); }
  size_t Rows() const { return rows_; }

  [[noreturn]] void BadRecordNumber() const;

  const StagedFile& file_;
  int length_;
  // The store's place pointer itself, so a place set after the file was opened still counts.
  const Place* const& place_;

 private:
  size_t rows_ = 0;
  uint64_t size_ = 0;
  // Bit r % 64 of word r / 64: row r was written by the run. Whole words, so the commit skips
  // 64 unchanged or changed rows at a time.
  std::vector<uint64_t> written_;
};

}  // namespace vd
