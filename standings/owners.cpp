// SPDX-License-Identifier: MIT
// The range of empire numbers an owner field can name.
#include "standings/owners.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace vd {

long OwnerRange(const Run& run) {
  constexpr long kLargestOwner = std::numeric_limits<int16_t>::max();
  const double empires = run.config.numEmpires;
  if (!(empires >= 1)) return 0;
  if (empires >= static_cast<double>(kLargestOwner)) return kLargestOwner;
  return static_cast<long>(std::floor(empires));
}

}  // namespace vd
