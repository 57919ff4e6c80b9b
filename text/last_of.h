// SPDX-License-Identifier: MIT
#pragma once

#include <bit>
#include <cstdint>

namespace vd {

// A function of a single with its last result kept: a walk over neighbouring records (systems
// sharing their yield factor, empires holding the same rating) mostly asks for the result of
// the value before, and each costs several emulated steps. The argument is compared bit for
// bit, so -0 and +0, and every NaN, are values of their own.
template <typename Result, Result (*Function)(float)>
class LastOf {
 public:
  const Result& Of(float x) {
    const auto bits = std::bit_cast<uint32_t>(x);
    if (!known_ || bits != bits_) {
      result_ = Function(x);
      bits_ = bits;
      known_ = true;
    }
    return result_;
  }

 private:
  bool known_ = false;
  uint32_t bits_ = 0;
  Result result_{};
};

}  // namespace vd
