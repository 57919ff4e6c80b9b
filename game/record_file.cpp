// SPDX-License-Identifier: MIT
#include "game/record_file.h"

#include <algorithm>
#include <cstring>

#include "platform/failure.h"

namespace vd {

namespace {

// Changed records this close together are written as one range, with the unchanged bytes
// between them (the journal keeps their originals too): a month whose changes lie scattered
// over a file costs a few large writes, not one per record. A page: rewriting less than one
// costs less than the call it saves.
constexpr uint64_t kCoalesceGap = 4096;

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

void RecordFile::BadRecordNumber() const {
  Fail(FailureText::kBadRecordNumber, place_ != nullptr ? place_->Text() : std::string());
}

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

}  // namespace vd
