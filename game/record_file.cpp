// SPDX-License-Identifier: MIT
#include "game/record_file.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/failure.h"

namespace vd {

namespace {

// Changed records this close together are written as one range, with the unchanged bytes
// between them (the journal keeps their originals too): a month whose changes lie scattered
// over a file costs a few large writes, not one per record. A page: rewriting less than one
// costs less than the call it saves.
constexpr uint64_t kCoalesceGap = 4096;

size_t WordsFor(size_t rows) { return (rows + 63) / 64; }

// The first row from `row` (below `limit`) whose bit is `value`, else `limit`.
size_t FindRow(const std::vector<uint64_t>& bits, size_t row, size_t limit, bool value) {
  while (row < limit) {
    uint64_t word = bits[row / 64];
    if (!value) word = ~word;
    word &= ~uint64_t{0} << (row % 64);
    if (word != 0) return std::min(limit, (row & ~size_t{63}) + std::countr_zero(word));
    row = (row | 63) + 1;
  }
  return limit;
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
  written_.assign(WordsFor(rows_), 0);
}

void RecordFile::BadRecordNumber() const {
  Fail(FailureText::kBadRecordNumber, place_ != nullptr ? place_->Text() : std::string());
}

size_t RecordFile::RowForWrite(long n) {
  const size_t row = Row(n);
  if (row >= rows_) {
    Grow(row + 1);
    rows_ = row + 1;
    written_.resize(WordsFor(rows_), 0);
  }
  MarkWritten(row);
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
  const uint64_t length = static_cast<uint64_t>(length_);
  const size_t rows = std::min<size_t>(rows_, static_cast<size_t>((size_ + length - 1) / length));
  // A record the run changed, or one with bytes past the file's original end: every row from
  // `past` on, once the file has grown.
  const uint64_t originalSize = file_.originalSize;
  const size_t past = size_ > originalSize
                          ? std::min<size_t>(rows, static_cast<size_t>(originalSize / length))
                          : rows;
  for (size_t first = FindRow(written_, 0, past, true); first < rows;) {
    // Rows first .. end - 1 change.
    size_t end = first < past ? FindRow(written_, first, past, false) : rows;
    if (end == past) end = rows;
    const uint64_t from = first * length;
    if (ranges.empty() || from - ranges.back().second > kCoalesceGap) {
      ranges.emplace_back(from, from);
    }
    ranges.back().second = std::min<uint64_t>(end * length, size_);
    first = end < past ? FindRow(written_, end, past, true) : rows;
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

}  // namespace vd
