// SPDX-License-Identifier: MIT
// Whole numbers in a range from a generator, the same with every standard library.
#include "tool/uniform.h"

namespace vd {

int64_t UniformInt(std::mt19937& rng, int64_t lo, int64_t hi) {
  if (hi <= lo) return lo;
  const uint64_t range = static_cast<uint64_t>(hi - lo) + 1;
  constexpr uint64_t kDraws = uint64_t{1} << 32;  // mt19937 yields 32 bits
  if (range >= kDraws) return lo + static_cast<int64_t>(rng());
  // Draws at or above the limit would favour the low values.
  const uint64_t limit = kDraws - kDraws % range;
  uint64_t draw;
  do {
    draw = rng();
  } while (draw >= limit);
  return lo + static_cast<int64_t>(draw % range);
}

}  // namespace vd
