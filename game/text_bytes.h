// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vd {

// A text file's bytes held in pieces, so that a file that grows line by line (the news of a
// busy month) never needs a second copy of itself while it grows.
class TextBytes {
 public:
  uint64_t size() const { return size_; }
  void Clear();
  void Assign(std::string bytes);
  void Append(std::string_view bytes);
  std::string Whole() const;
  // The bytes in [from, to).
  void Copy(uint64_t from, uint64_t to, std::string& out) const;
  // The same bytes, seen where they lie when one piece holds them all, else copied to `copy`.
  std::string_view View(uint64_t from, uint64_t to, std::string& copy) const;
  // How many leading bytes equal those of `other`.
  uint64_t CommonPrefix(std::string_view other) const;

 private:
  static constexpr size_t kPiece = 1 << 20;
  std::vector<std::string> pieces_;
  uint64_t size_ = 0;
};

}  // namespace vd
