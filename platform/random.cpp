// SPDX-License-Identifier: MIT
// The run's generator: eight xoshiro128++ streams side by side, a stream per battle.
#include "platform/random.h"

#include <cstring>

namespace vd {

namespace {

uint64_t SplitMix64(uint64_t& x) {
  x += 0x9E3779B97F4A7C15u;
  uint64_t z = x;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
  return z ^ (z >> 31);
}

// Four streams side by side, as one vector of GCC's and Clang's vector extensions: the same
// 32-bit operations on every host, in vector registers where the host has them.
using Lanes = uint32_t __attribute__((vector_size(16)));
constexpr int kPerVector = 4;

Lanes RotateLeft(Lanes x, int k) { return (x << k) | (x >> (32 - k)); }

}  // namespace

SeededRandom::SeededRandom(uint32_t seed) : seed_(seed) { StartLanes(seed); }

SeededRandom::SeededRandom(uint32_t seed, uint64_t stream) : seed_(seed) {
  // A start far from every run's own (those are below 2^32), spread over all 64 bits so that
  // no two streams' SplitMix64 sequences come near each other.
  uint64_t x = (uint64_t{seed} << 32 | 0x5EEDu) ^ (stream * 0xD1B54A32D192ED03u);
  StartLanes(SplitMix64(x));
}

void SeededRandom::StartLanes(uint64_t start) {
  // Each lane's state comes from SplitMix64 over the start, as xoshiro's authors advise; a
  // state of all zeros would stay zero.
  uint64_t x = start;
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
  constexpr int kVectors = kLanes / kPerVector;
  static_assert(sizeof(Lanes) == kPerVector * sizeof(uint32_t));
  Lanes s[4][kVectors];
  for (int i = 0; i < 4; ++i) std::memcpy(s[i], state_[i].data(), sizeof s[i]);
  for (int at = 0; at < fill_; at += kLanes) {
    for (int v = 0; v < kVectors; ++v) {
      const Lanes result = RotateLeft(s[0][v] + s[3][v], 7) + s[0][v];
      const Lanes t = s[1][v] << 9;
      s[2][v] ^= s[0][v];
      s[3][v] ^= s[1][v];
      s[1][v] ^= s[2][v];
      s[0][v] ^= s[3][v];
      s[2][v] ^= t;
      s[3][v] = RotateLeft(s[3][v], 11);
      const Lanes bits = result >> (32 - kBits);
      std::memcpy(&block_[at + v * kPerVector], &bits, sizeof bits);
    }
  }
  for (int i = 0; i < 4; ++i) std::memcpy(state_[i].data(), s[i], sizeof s[i]);
  for (int pad = 0; pad < 3; ++pad) block_[static_cast<size_t>(fill_ + pad)] = 0;
  next_ = 0;
  end_ = fill_;
  if (fill_ < kBlock) fill_ *= 2;
}

int32_t SeededRandom::SumScaledAcrossBlocks(uint32_t m, int32_t n) {
  int32_t sum = 0;
  while (n > 0) {
    if (next_ == end_) Refill();
    const int take = n < end_ - next_ ? n : end_ - next_;
    sum += SumScaled(m, take);
    n -= take;
  }
  return sum;
}

}  // namespace vd
