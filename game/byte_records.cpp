// SPDX-License-Identifier: MIT
// Record files of any record length held as bytes, for the store.
#include "game/byte_records.h"

#include <cstring>

namespace vd {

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

}  // namespace vd
