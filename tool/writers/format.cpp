// SPDX-License-Identifier: MIT
// Reals as the shortest text that reads back the same.
#include "tool/writers/format.h"

#include <charconv>
#include <cmath>

namespace vd {

std::string RealText(float value) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

}  // namespace vd
