#include "platform/random.h"

namespace vd {

namespace {

uint64_t SplitMix64(uint64_t& x) {
  x += 0x9E3779B97F4A7C15u;
  uint64_t z = x;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
  return z ^ (z >> 31);
}

uint32_t RotateLeft(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

}  // namespace

SeededRandom::SeededRandom(uint32_t seed) {
  // Each stream's state comes from SplitMix64 over the seed, as xoshiro's authors advise; a
  // state of all zeros would stay zero.
  uint64_t x = seed;
  for (int lane = 0; lane < kLanes; ++lane) {
    const uint64_t low = SplitMix64(x);
    const uint64_t high = SplitMix64(x);
    state_[0][lane] = static_cast<uint32_t>(low);
    state_[1][lane] = static_cast<uint32_t>(low >> 32);
    state_[2][lane] = static_cast<uint32_t>(high);
    state_[3][lane] = static_cast<uint32_t>(high >> 32);
    if ((low | high) == 0) state_[0][lane] = 1;
  }
}

void SeededRandom::Refill() {
  auto& [s0, s1, s2, s3] = state_;
  for (int at = 0; at < kBlock; at += kLanes) {
    for (int lane = 0; lane < kLanes; ++lane) {
      const uint32_t result = RotateLeft(s0[lane] + s3[lane], 7) + s0[lane];
      const uint32_t t = s1[lane] << 9;
      s2[lane] ^= s0[lane];
      s3[lane] ^= s1[lane];
      s1[lane] ^= s2[lane];
      s0[lane] ^= s3[lane];
      s2[lane] ^= t;
      s3[lane] = RotateLeft(s3[lane], 11);
      block_[at + lane] = result >> (32 - kBits);
    }
  }
  next_ = 0;
}

int32_t SeededRandom::SumScaledAcrossBlocks(uint32_t m, int32_t n) {
  int32_t sum = 0;
  while (n > 0) {
    if (next_ == kBlock) Refill();
    const int take = n < kBlock - next_ ? n : kBlock - next_;
    sum += SumScaled(m, take);
    n -= take;
  }
  return sum;
}

}  // namespace vd
