// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <random>

namespace vd {

// A whole number in lo..hi from the generator, by rejection, so a seed gives the same galaxy with
// every standard library (std::uniform_int_distribution is not specified bit for bit).
int64_t UniformInt(std::mt19937& rng, int64_t lo, int64_t hi);

}  // namespace vd
