// SPDX-License-Identifier: MIT
// The run's generator: eight xoshiro128++ streams side by side, a stream per battle.
#include "platform/random.h"

#include <cstring>

#include "platform/cores.h"
#include "platform/random_jump.h"

namespace vd {

namespace {

uint64_t SplitMix64(uint64_t& x) {
  x += 0x9E3779B97F4A7C15u;
  uint64_t z = x;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
  return z ^ (z >> 31);
}

// The eight streams side by side, as one vector of GCC's and Clang's vector extensions: the
// same 32-bit operations on every host, in vector registers where the host has them (one
// register of 8 on a processor with AVX2, two of 4 with SSE2 or NEON).
using Lanes = uint32_t __attribute__((vector_size(32)));
static_assert(sizeof(Lanes) == 8 * sizeof(uint32_t));

// The eight lanes' state, held in registers over a walk of steps: taken from state[0..3] when
// made, put back by Store.
struct LaneState {
  Lanes s0, s1, s2, s3;

  inline __attribute__((always_inline)) explicit LaneState(uint32_t* const state[4]) {
    std::memcpy(&s0, state[0], sizeof s0);
    std::memcpy(&s1, state[1], sizeof s1);
    std::memcpy(&s2, state[2], sizeof s2);
    std::memcpy(&s3, state[3], sizeof s3);
  }
  inline __attribute__((always_inline)) void Store(uint32_t* const state[4]) const {
    std::memcpy(state[0], &s0, sizeof s0);
    std::memcpy(state[1], &s1, sizeof s1);
    std::memcpy(state[2], &s2, sizeof s2);
    std::memcpy(state[3], &s3, sizeof s3);
  }
  // The lanes' next draws (xoshiro128++'s output, its top kBits bits), before Advance; given
  // through a reference, since a vector returned by value would depend on the processor's
  // vector registers for its calling convention.
  inline __attribute__((always_inline)) void Draws(Lanes& bits) const {
    const Lanes sum = s0 + s3;
    bits = (((sum << 7) | (sum >> 25)) + s0) >> (32 - SeededRandom::kBits);
  }
  inline __attribute__((always_inline)) void Advance() {
    const Lanes t = s1 << 9;
    s2 ^= s0;
    s3 ^= s1;
    s1 ^= s2;
    s0 ^= s3;
    s2 ^= t;
    s3 = (s3 << 11) | (s3 >> 21);
  }
};

// The next `count` draws of the eight lanes (a multiple of 8) into out, the lanes' state in
// state[0..3].
inline __attribute__((always_inline)) void GenerateLanes(uint32_t* const state[4], uint32_t* out,
                                                         int count) {
  LaneState lanes(state);
  for (int at = 0; at < count; at += 8) {
    Lanes bits;
    lanes.Draws(bits);
    lanes.Advance();
    std::memcpy(out + at, &bits, sizeof bits);
  }
  lanes.Store(state);
}

// The sum of floor(m x r) over the next `count` draws of the eight lanes (a multiple of 8), as
// they are made, none stored: a class of thousands of ships fires without its draws going
// through memory. Each term is below 2^8, so a lane's sum fits 32 bits for 2^24 steps.
inline __attribute__((always_inline)) uint32_t SumLanes(uint32_t* const state[4], uint32_t m,
                                                        int count) {
  LaneState lanes(state);
  const Lanes scale = Lanes{} + m;
  Lanes sums = {};
  for (int at = 0; at < count; at += 8) {
    Lanes bits;
    lanes.Draws(bits);
    sums += (bits * scale) >> SeededRandom::kBits;
    lanes.Advance();
  }
  lanes.Store(state);
  uint32_t total = 0;
  for (int lane = 0; lane < 8; ++lane) total += sums[lane];
  return total;
}

// Steps the lanes over the next `count` draws (a multiple of 8), none made.
inline __attribute__((always_inline)) void StepLanes(uint32_t* const state[4], int64_t count) {
  LaneState lanes(state);
  for (int64_t at = 0; at < count; at += 8) lanes.Advance();
  lanes.Store(state);
}

// Takes the lanes to their state `steps` steps on, for `jump` = x^steps mod P (JumpPolynomial):
// the sum of their states after i steps for each coefficient i of `jump` that is 1, in the
// time of 128 steps whatever the count. Summed four coefficients at a time from the top
// (Horner's rule): the sum so far taken four steps on, and then the sum for the next four,
// one of 16 made beforehand, added. One addition every four steps instead of a masked one at
// each: as fast where one register holds the eight lanes, and over twice as fast where two do.
inline __attribute__((always_inline)) void JumpLanes(uint32_t* const state[4],
                                                     const LanePolynomial& jump) {
  LaneState lanes(state);
  // sums[k]: the sum of the states after b steps for each bit b of k.
  Lanes sums[16][4];
  for (Lanes& part : sums[0]) part = Lanes{};
  for (int bit = 1; bit < 16; bit <<= 1) {
    sums[bit][0] = lanes.s0;
    sums[bit][1] = lanes.s1;
    sums[bit][2] = lanes.s2;
    sums[bit][3] = lanes.s3;
    for (int k = 1; k < bit; ++k) {
      for (int part = 0; part < 4; ++part) sums[bit + k][part] = sums[bit][part] ^ sums[k][part];
    }
    if (bit < 8) lanes.Advance();
  }
  auto four = [&jump](int at) {
    return static_cast<int>(((at < 64 ? jump.low : jump.high) >> (at & 63)) & 15);
  };
  const Lanes* top = sums[four(124)];
  lanes.s0 = top[0];
  lanes.s1 = top[1];
  lanes.s2 = top[2];
  lanes.s3 = top[3];
  for (int at = 120; at >= 0; at -= 4) {
    for (int step = 0; step < 4; ++step) lanes.Advance();
    const Lanes* next = sums[four(at)];
    lanes.s0 ^= next[0];
    lanes.s1 ^= next[1];
    lanes.s2 ^= next[2];
    lanes.s3 ^= next[3];
  }
  lanes.Store(state);
}

// Makes the lanes' next draws a group of 8 at a time, up to `count` (a multiple of 8), none
// stored, and stops before the first group that holds a draw of 0, leaving the lanes there:
// gives back how many it made.
inline __attribute__((always_inline)) int SkipLanesToZero(uint32_t* const state[4], int count) {
  LaneState lanes(state);
  int at = 0;
  for (; at < count; at += 8) {
    Lanes bits;
    lanes.Draws(bits);
    const Lanes zero = bits == 0;
    uint32_t any = 0;
    for (int lane = 0; lane < 8; ++lane) any |= static_cast<uint32_t>(zero[lane]);
    if (any != 0) break;
    lanes.Advance();
  }
  lanes.Store(state);
  return at;
}

// On x86-64 the same steps are also built for AVX2 (VD_AVX2_BUILDS), which makes the eight
// lanes' steps in one register instead of two, and taken where the processor has it.
#ifdef VD_AVX2_BUILDS
__attribute__((target("avx2"))) void GenerateWithAvx2(uint32_t* const state[4], uint32_t* out,
                                                      int count) {
  GenerateLanes(state, out, count);
}

__attribute__((target("avx2"))) uint32_t SumWithAvx2(uint32_t* const state[4], uint32_t m,
                                                     int count) {
  return SumLanes(state, m, count);
}

__attribute__((target("avx2"))) void StepWithAvx2(uint32_t* const state[4], int64_t count) {
  StepLanes(state, count);
}

__attribute__((target("avx2"))) void JumpWithAvx2(uint32_t* const state[4],
                                                  const LanePolynomial& jump) {
  JumpLanes(state, jump);
}

__attribute__((target("avx2"))) int SkipToZeroWithAvx2(uint32_t* const state[4], int count) {
  return SkipLanesToZero(state, count);
}

#endif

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
  Generate(0, fill_);
  next_ = 0;
  end_ = fill_;
  if (fill_ < kBlock) fill_ *= 2;
}

void SeededRandom::Extend(int32_t n) {
  const int kept = end_ - next_;
  std::memmove(block_.data(), block_.data() + next_, sizeof(uint32_t) * static_cast<size_t>(kept));
  int count = (n - kept + kLanes - 1) / kLanes * kLanes;
  if (count < fill_ && kept + fill_ <= kBlock) count = fill_;
  Generate(kept, count);
  next_ = 0;
  end_ = kept + count;
  if (fill_ < kBlock) fill_ *= 2;
}

void SeededRandom::Generate(int first, int count) {
  static_assert(kLanes == 8);
  uint32_t* state[4] = {state_[0].data(), state_[1].data(), state_[2].data(), state_[3].data()};
  uint32_t* out = block_.data() + first;
#ifdef VD_AVX2_BUILDS
  if (HasAvx2()) {
    GenerateWithAvx2(state, out, count);
  } else {
    GenerateLanes(state, out, count);
  }
#else
  GenerateLanes(state, out, count);
#endif
  for (int pad = 0; pad < 3; ++pad) block_[static_cast<size_t>(first + count + pad)] = 0;
}

int32_t SeededRandom::TakeUntilZero(int32_t n) {
  int32_t taken = 0;
  bool direct = false;
  while (taken < n) {
    // Past the block, whole groups of the lanes' draws are made and tested without being
    // stored; the group with a 0, or the last few, come through a new block.
    if (next_ == end_ && !direct && n - taken >= kLanes) {
      uint32_t* state[4] = {state_[0].data(), state_[1].data(), state_[2].data(), state_[3].data()};
      const int groups = (n - taken) / kLanes * kLanes;
#ifdef VD_AVX2_BUILDS
      taken += HasAvx2() ? SkipToZeroWithAvx2(state, groups) : SkipLanesToZero(state, groups);
#else
      taken += SkipLanesToZero(state, groups);
#endif
      direct = true;
      continue;
    }
    if (next_ == end_) Refill();
    const int stop = n - taken < end_ - next_ ? next_ + (n - taken) : end_;
    int at = next_;
    // Sixteen at a time, tested together: a draw of 0 comes once in 2^24.
    constexpr int kStride = 16;
    for (; at + kStride <= stop; at += kStride) {
      bool zero = false;
      for (int i = 0; i < kStride; ++i) zero |= block_[static_cast<size_t>(at + i)] == 0;
      if (zero) break;
    }
    while (at < stop && block_[static_cast<size_t>(at)] != 0) ++at;
    taken += at - next_;
    next_ = at;
    if (at < stop) break;
  }
  return taken;
}

void SeededRandom::Discard(int64_t n) {
  const int held = end_ - next_;
  if (n <= held) {
    next_ += static_cast<int>(n);
    return;
  }
  n -= held;
  next_ = end_;
  // The blocks start short again: a stream that discards takes few draws between its
  // discards, and a whole block made for them would mostly be discarded by the next.
  fill_ = kFirstFill;
  const int64_t direct = n / kLanes * kLanes;
  uint32_t* state[4] = {state_[0].data(), state_[1].data(), state_[2].data(), state_[3].data()};
  if (direct >= kLeastJump) {
    // A long way ahead, jumped to: the same state the steps would reach, in the time of 128.
    const LanePolynomial jump = JumpPolynomial(static_cast<uint64_t>(direct / kLanes));
#ifdef VD_AVX2_BUILDS
    if (HasAvx2()) {
      JumpWithAvx2(state, jump);
    } else {
      JumpLanes(state, jump);
    }
#else
    JumpLanes(state, jump);
#endif
  } else if (direct > 0) {
#ifdef VD_AVX2_BUILDS
    if (HasAvx2()) {
      StepWithAvx2(state, direct);
    } else {
      StepLanes(state, direct);
    }
#else
    StepLanes(state, direct);
#endif
  }
  n -= direct;
  if (n > 0) {
    Refill();
    next_ = static_cast<int>(n);
  }
}

// What the block still holds, then the whole groups of the lanes' draws summed as they are
// made, then the rest from a new block: the same draws in the same order.
int32_t SeededRandom::SumScaledAcrossBlocks(uint32_t m, int32_t n) {
  const int held = end_ - next_;
  int32_t sum = SumScaled(m, held);
  n -= held;
  const int direct = n / kLanes * kLanes;
  if (direct > 0) {
    uint32_t* state[4] = {state_[0].data(), state_[1].data(), state_[2].data(), state_[3].data()};
#ifdef VD_AVX2_BUILDS
    sum += static_cast<int32_t>(HasAvx2() ? SumWithAvx2(state, m, direct)
                                          : SumLanes(state, m, direct));
#else
    sum += static_cast<int32_t>(SumLanes(state, m, direct));
#endif
    n -= direct;
  }
  if (n > 0) {
    Refill();
    sum += SumScaled(m, n);
  }
  return sum;
}

}  // namespace vd
