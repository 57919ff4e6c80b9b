// SPDX-License-Identifier: MIT
// The run's place for the failure line, spelled out only when asked.
#include "game/place.h"

#include <charconv>

namespace vd {

void Place::Set(std::string_view phase) {
  ++sets_;
  stem_.assign(phase);
  phase_.clear();
  what_.clear();
  numbered_ = false;
  stale_ = true;
}

void Place::Set(std::string_view phase, std::string_view what, long n) {
  ++sets_;
  const bool same = numbered_ && phase == phase_ && what == what_;
  if (!same) {
    stem_.assign(phase).append(", ").append(what).append(" ");
    phase_.assign(phase);
    what_.assign(what);
    numbered_ = true;
  }
  number_ = n;
  stale_ = true;
}

const std::string& Place::Text() const {
  if (stale_) {
    text_ = stem_;
    if (numbered_) {
      char digits[24];
      const auto end = std::to_chars(digits, digits + sizeof digits, number_).ptr;
      text_.append(digits, end);
    }
    stale_ = false;
  }
  return text_;
}

}  // namespace vd
