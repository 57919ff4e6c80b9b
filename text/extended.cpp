#include "text/extended.h"

#include <cmath>
#include <limits>
#include <string>

#include "platform/failure.h"

namespace vd {

namespace {

// Nearest whole number, ties to the even neighbour, still as a real. Done by hand so that the
// result does not depend on the FPU's current rounding mode. The fractional part of an
// Extended is exactly representable, so the comparisons with 0.5 are exact.
Extended NearestEven(Extended x) {
  const Extended below = std::floor(x);
  const Extended fraction = x - below;
  if (fraction > 0.5L) return below + 1;
  if (fraction < 0.5L) return below;
  return std::fmod(below, 2.0L) == 0 ? below : below + 1;
}

template <typename Int>
Int StoreChecked(Extended x, const char* place) {
  const Extended r = NearestEven(x);
  // NaN fails both comparisons, so it is caught too.
  if (!(r >= static_cast<Extended>(std::numeric_limits<Int>::min()) &&
        r <= static_cast<Extended>(std::numeric_limits<Int>::max()))) {
    Fail("Overflow", std::string(place != nullptr ? place : ""));
  }
  return static_cast<Int>(r);
}

template <typename Int>
Int StoreSaturated(Extended x) {
  if (std::isnan(x)) return 0;
  const Extended r = NearestEven(x);
  if (r <= static_cast<Extended>(std::numeric_limits<Int>::min())) {
    return std::numeric_limits<Int>::min();
  }
  if (r >= static_cast<Extended>(std::numeric_limits<Int>::max())) {
    return std::numeric_limits<Int>::max();
  }
  return static_cast<Int>(r);
}

}  // namespace

Extended Floor(Extended x) { return std::floor(x); }

int64_t RoundHalfEven(Extended x) { return static_cast<int64_t>(NearestEven(x)); }

int16_t ToInt16(Extended x, const char* place) { return StoreChecked<int16_t>(x, place); }

int32_t ToInt32(Extended x, const char* place) { return StoreChecked<int32_t>(x, place); }

int16_t SaturateInt16(Extended x) { return StoreSaturated<int16_t>(x); }

int32_t SaturateInt32(Extended x) { return StoreSaturated<int32_t>(x); }

}  // namespace vd
