// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

#include "game/record_file.h"

namespace vd {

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

}  // namespace vd
