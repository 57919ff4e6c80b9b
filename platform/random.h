// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace vd {

// The run's random source: uniform single-precision reals in [0, 1).
class Random {
 public:
  virtual ~Random() = default;
  virtual float Next() = 0;
};

// The run's own generator. A busy month draws hundreds of millions of numbers, so it makes them
// in blocks, eight independent xoshiro128++ streams side by side (the standard library's
// engines are sequential and several times slower), and battles may take them as whole
// numbers: a draw is k / 2^24 with k a 24-bit integer, so every value is a single, 1 is never
// reached, and floor(m x r) is (m x k) >> 24 exactly. Only 32-bit integer operations: the same
// numbers on every host.
class SeededRandom final : public Random {
 public:
  static constexpr int kBits = 24;

  explicit SeededRandom(uint32_t seed);
  // Stream `stream` of the generator seeded with `seed`: one for each battle of a run, so that
  // battles can be fought in any order, or side by side, and still draw the same numbers.
  // Independent of the run's own stream and of every other stream; the same on every host.
  SeededRandom(uint32_t seed, uint64_t stream);

  uint32_t Seed() const { return seed_; }

  float Next() override { return static_cast<float>(Take()) * (1.0f / 16777216.0f); }

  // floor(m x r) of the next draw r, for 0 <= m < 2^40.
  int64_t Scaled(int64_t m) {
    return static_cast<int64_t>((static_cast<uint64_t>(m) * Take()) >> kBits);
  }
  // The sum of floor(m x r) over the next n draws, for 0 <= m < 256 and n >= 0.
  int32_t SumScaled(uint32_t m, int32_t n) {
    if (n > end_ - next_) return SumScaledAcrossBlocks(m, n);
    // Four at a time, the ones past n masked off (the block has room past its end, zeros): a few
    // ships a class is the common case, and a loop of one step is one the processor foresees.
    // m x k < 2^8 x 2^24: each product fits 32 bits, and so does a block's sum of them
    // shifted down.
    uint32_t sum = 0;
    const uint32_t* k = block_.data() + next_;
    for (int32_t i = 0; i < n; i += 4) {
      const int32_t left = n - i;
      sum += (m * k[i]) >> kBits;
      sum += ((m * k[i + 1]) >> kBits) & (left > 1 ? ~0u : 0u);
      sum += ((m * k[i + 2]) >> kBits) & (left > 2 ? ~0u : 0u);
      sum += ((m * k[i + 3]) >> kBits) & (left > 3 ? ~0u : 0u);
    }
    next_ += n;
    return static_cast<int32_t>(sum);
  }
  // Nothing: a draw whose value cannot change a step need not be made. The draws are
  // independent, so leaving one out changes no outcome's likelihood.
  void Skip(int32_t /*n*/) {}
  // Takes the next n draws (n >= 0) without their values: for a stream on which the draws
  // after must stay where they are, as the run's own does from battle to battle.
  void Discard(int64_t n);
  // From this many draws past the block on, Discard jumps the lanes ahead instead of stepping
  // them: the same state, in a time that does not grow with n, about that of stepping over
  // this many.
  static constexpr int64_t kLeastJump = 1200;

  // The next n draws as their whole numbers k, in order, for 1 <= n <= kMostAhead, without
  // taking them: a loop that stops at a draw it cannot foresee reads them from memory it holds
  // in registers, and Advance then takes the ones it used.
  static constexpr int32_t kMostAhead = 512;
  const uint32_t* Ahead(int32_t n) {
    if (n > end_ - next_) Extend(n);
    return block_.data() + next_;
  }
  void Advance(int32_t used) { next_ += used; }

  // Takes the next n draws, or those before the first whose whole number k is 0, which is
  // left to be taken next; gives back how many it took. For a loop in which only a draw of 0
  // changes a step.
  int32_t TakeUntilZero(int32_t n);

 private:
  static constexpr int kLanes = 8;
  static constexpr int kBlock = 1024;
  static constexpr int kFirstFill = 64;

  uint32_t Take() {
    if (next_ == end_) Refill();
    return block_[next_++];
  }
  void StartLanes(uint64_t start);
  void Refill();
  // Keeps the draws not yet taken at the block's start and makes at least n - (those) more.
  void Extend(int32_t n);
  // The next `count` draws of the lanes (a multiple of kLanes) into block_[first...].
  void Generate(int first, int count);
  int32_t SumScaledAcrossBlocks(uint32_t m, int32_t n);

  uint32_t seed_;
  std::array<std::array<uint32_t, kLanes>, 4> state_;
  // Draws block_[next_] to block_[end_ - 1] are still to be taken. A battle's stream takes a few
  // hundred, so a stream's first blocks are short and grow to kBlock; the numbers are the same
  // whatever the block lengths, and wherever in the block they are made.
  std::array<uint32_t, kBlock + 3> block_;  // 3 more: SumScaled reads up to 3 past a run
  int next_ = 0;
  int end_ = 0;
  int fill_ = kFirstFill;
};

// Where a month's draws come from, and the battles' seed. Seeded (every vdnight run): the
// draws are the generator's own stream, and each battle the whole-number rounds can take draws
// from its squadron slot's stream of the seed instead. Scripted (a test's fixed draws, the
// fuzzer's bytes): every draw from the given source, and every battle fought step by step.
// A run keeps the source of its draws: a seeded RunRandom, or the scripted source, outlives it.
class RunRandom {
 public:
  explicit RunRandom(uint32_t seed) : own_(seed), draws_(&*own_), battleSeed_(seed) {}
  explicit RunRandom(Random& scripted) : draws_(&scripted) {}
  RunRandom(const RunRandom&) = delete;
  RunRandom& operator=(const RunRandom&) = delete;

  Random& Draws() { return *draws_; }
  // The generator itself when seeded, null with scripted draws.
  SeededRandom* Own() { return own_ ? &*own_ : nullptr; }
  std::optional<uint32_t> BattleSeed() const { return battleSeed_; }

 private:
  std::optional<SeededRandom> own_;
  Random* draws_;
  std::optional<uint32_t> battleSeed_;
};

}  // namespace vd
