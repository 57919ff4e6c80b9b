#pragma once

#include <cstdint>
#include <random>

namespace vd {

// The run's random source: uniform single-precision reals in [0, 1).
class Random {
 public:
  virtual ~Random() = default;
  virtual float Next() = 0;
};

class SeededRandom : public Random {
 public:
  explicit SeededRandom(uint32_t seed) : engine_(seed) {}
  // 24 random bits: every value is a single and 1 is never reached.
  float Next() override { return static_cast<float>(engine_() >> 8) * (1.0f / 16777216.0f); }

 private:
  std::mt19937 engine_;
};

}  // namespace vd
