// SPDX-License-Identifier: MIT
// Text file bytes held in pieces, so a growing file is never copied whole.
#include "game/text_bytes.h"

#include <algorithm>

namespace vd {

void TextBytes::Clear() {
  pieces_.clear();
  size_ = 0;
}

void TextBytes::Assign(std::string bytes) {
  Clear();
  size_ = bytes.size();
  if (!bytes.empty()) pieces_.push_back(std::move(bytes));
}

void TextBytes::Append(std::string_view bytes) {
  size_ += bytes.size();
  // Most appends are a line's part, with room in the last piece.
  if (!pieces_.empty() && pieces_.back().size() + bytes.size() <= kPiece) {
    pieces_.back().append(bytes);
    return;
  }
  while (!bytes.empty()) {
    if (pieces_.empty() || pieces_.back().size() >= kPiece) {
      pieces_.emplace_back();
      pieces_.back().reserve(kPiece);
    }
    std::string& last = pieces_.back();
    const size_t room = last.size() < kPiece ? kPiece - last.size() : 0;
    const size_t n = std::min(room, bytes.size());
    last.append(bytes.substr(0, n));
    bytes.remove_prefix(n);
  }
}

std::string TextBytes::Whole() const {
  std::string whole;
  whole.reserve(static_cast<size_t>(size_));
  for (const std::string& piece : pieces_) whole += piece;
  return whole;
}

void TextBytes::Copy(uint64_t from, uint64_t to, std::string& out) const {
  out.clear();
  uint64_t at = 0;
  for (const std::string& piece : pieces_) {
    const uint64_t end = at + piece.size();
    if (end > from && at < to) {
      const uint64_t first = std::max(from, at);
      const uint64_t last = std::min(to, end);
      out.append(piece, static_cast<size_t>(first - at), static_cast<size_t>(last - first));
    }
    at = end;
    if (at >= to) break;
  }
}

std::string_view TextBytes::View(uint64_t from, uint64_t to, std::string& copy) const {
  uint64_t at = 0;
  for (const std::string& piece : pieces_) {
    const uint64_t end = at + piece.size();
    if (from >= at && to <= end && from < end) {
      return std::string_view(piece).substr(static_cast<size_t>(from - at),
                                            static_cast<size_t>(to - from));
    }
    if (end > from) break;
    at = end;
  }
  Copy(from, to, copy);
  return copy;
}

uint64_t TextBytes::CommonPrefix(std::string_view other) const {
  uint64_t same = 0;
  for (const std::string& piece : pieces_) {
    const size_t n = std::min(piece.size(), other.size());
    const size_t equal = static_cast<size_t>(
        std::mismatch(piece.begin(), piece.begin() + static_cast<long>(n), other.begin()).first -
        piece.begin());
    same += equal;
    if (equal < piece.size()) break;
    other.remove_prefix(n);
  }
  return same;
}

}  // namespace vd
