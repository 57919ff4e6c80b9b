// SPDX-License-Identifier: MIT
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "game/record_file.h"
#include "platform/prefault.h"

namespace vd {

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
  // Record n and the rest of the table's rows after it, side by side, for a reader that walks
  // many in turn (empty past the end). n < 1: "Bad record number".
  std::span<const R> From(long n) const {
    const size_t row = Row(n);
    return row < rows_.size() ? std::span<const R>(rows_).subspan(row) : std::span<const R>();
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
  // Record n is whole in the file as it stands, so writing back what it holds changes
  // nothing. n < 1: "Bad record number".
  bool IsWhole(long n) const { return HoldsWhole(Row(n)); }
  void Put(long n, const R& record) {
    const size_t row = Row(n);
    if (HoldsWhole(row)) {
      // Writing back what a whole record holds changes nothing: the commit leaves it alone.
      if (rows_[row].SameBytes(record)) return;
      MarkWritten(row);
      rows_[row] = record;
      return;
    }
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
    // The rows are all filled from the file next: their pages made resident in one go.
    PrefaultForWriting(rows_.data(), rows_.capacity() * sizeof(R));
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

}  // namespace vd
