// SPDX-License-Identifier: MIT
#include "platform/random.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/random_jump.h"

namespace vd {
namespace {

// A draw as the 24-bit whole number k of r = k / 2^24.
uint32_t Bits(float r) { return static_cast<uint32_t>(r * 16777216.0f); }

// The generator's numbers are part of what `vdnight --seed S` means, and of every rehearsal:
// these must come out alike on every host.
TEST(SeededRandom, GivesTheSameNumbersOnEveryHost) {
  struct Case {
    uint32_t seed;
    int64_t stream;               // -1: the run's own stream
    std::vector<uint32_t> draws;  // draws 0, 1, 2, 3, 9, 1000 and 1599
  };
  // Worked out apart from this code, from the published xoshiro128++ and SplitMix64; a
  // battle's stream starts SplitMix64 at the mix of (seed x 2^32 + 0x5EED) xor (stream x
  // 0xD1B54A32D192ED03).
  const std::vector<Case> cases = {
      {0, -1, {0x4653da, 0xca8841, 0x0bb248, 0x83e840, 0x385b19, 0x5bd622, 0x813adc}},
      {1, -1, {0x7ff78d, 0x75204c, 0xf86292, 0x663216, 0x349326, 0x4433aa, 0x29d0bc}},
      {4294967295u, -1, {0x38d3e4, 0x554df3, 0xfa261b, 0xc0acb1, 0x257a09, 0xd84d20, 0x82285b}},
      {0, 0, {0x8d5665, 0xd38200, 0x631823, 0x8af8cc, 0xace842, 0xfccad2, 0xa65bd6}},
      {1, 2, {0x5a1c4c, 0xdf51a4, 0xb3146c, 0x51d065, 0x0ed4d7, 0xad299d, 0x8d21fd}},
      {4294967295u, 983010, {0xec740c, 0xed4219, 0x413717, 0xec1f23, 0x079bfc, 0x0ab0fd, 0xa3601d}},
  };
  const std::vector<int> picked = {0, 1, 2, 3, 9, 1000, 1599};
  for (const Case& c : cases) {
    SeededRandom random =
        c.stream < 0 ? SeededRandom(c.seed) : SeededRandom(c.seed, static_cast<uint64_t>(c.stream));
    EXPECT_EQ(random.Seed(), c.seed);
    std::vector<uint32_t> got;
    int at = 0;
    for (const int index : picked) {
      for (; at < index; ++at) random.Next();
      got.push_back(Bits(random.Next()));
      ++at;
    }
    EXPECT_EQ(got, c.draws) << "seed " << c.seed << ", stream " << c.stream;
  }
}

// Next, Scaled and SumScaled take the same stream, across block ends too: the whole-number
// battle and the step-by-step one see the same draws.
TEST(SeededRandom, WholeNumberDrawsAreTheSameDraws) {
  // A battle's stream starts with short blocks, the run's own with whole ones.
  for (const int64_t stream : {int64_t{-1}, int64_t{5}}) {
    SCOPED_TRACE(stream);
    auto make = [stream] {
      return stream < 0 ? SeededRandom(77) : SeededRandom(77, static_cast<uint64_t>(stream));
    };
    SeededRandom plain = make();
    SeededRandom whole = make();
    const std::vector<int32_t> runs = {0, 1, 3, 60, 255, 256, 257, 1000, 0, 1024, 1025, 32767, 2};
    for (const int32_t n : runs) {
      for (const uint32_t m : {0u, 2u, 47u, 255u}) {
        int64_t expected = 0;
        for (int32_t i = 0; i < n; ++i) {
          const float r = plain.Next();
          ASSERT_TRUE(r >= 0 && r < 1);
          ASSERT_EQ(static_cast<float>(Bits(r)) / 16777216.0f, r);
          expected += static_cast<int64_t>(std::floor(static_cast<double>(m) * r));
        }
        EXPECT_EQ(whole.SumScaled(m, n), expected) << n << " draws, m " << m;
      }
      const int64_t m = (int64_t{1} << 40) - 1;
      const float r = plain.Next();
      EXPECT_EQ(whole.Scaled(m), static_cast<int64_t>((static_cast<uint64_t>(m) * Bits(r)) >> 24));
    }
  }
}

// Ahead shows the draws the stream takes next and Advance takes them, wherever the block ends:
// a lookahead that reaches past the block keeps the draws not yet taken and makes the rest.
TEST(SeededRandom, AheadShowsTheDrawsTheStreamTakesNext) {
  for (const int64_t stream : {int64_t{-1}, int64_t{5}}) {
    SCOPED_TRACE(stream);
    auto make = [stream] {
      return stream < 0 ? SeededRandom(77) : SeededRandom(77, static_cast<uint64_t>(stream));
    };
    SeededRandom plain = make();
    SeededRandom ahead = make();
    struct Step {
      int32_t look;
      int32_t take;
    };
    // The first blocks hold 64 and 128: looks that end inside, on and past their ends, the
    // most at once, and a look followed by a smaller one.
    const std::vector<Step> steps = {{1, 1},     {60, 3},  {64, 61},   {7, 0},    {200, 190},
                                     {512, 512}, {512, 1}, {511, 200}, {9, 9},    {300, 300},
                                     {512, 511}, {2, 2},   {1, 1},     {512, 512}};
    for (const Step& step : steps) {
      const uint32_t* k = ahead.Ahead(step.look);
      std::vector<uint32_t> shown(k, k + step.look);
      SeededRandom peek = plain;
      for (int32_t i = 0; i < step.look; ++i) {
        ASSERT_EQ(shown[static_cast<size_t>(i)], Bits(peek.Next())) << "draw " << i;
      }
      ahead.Advance(step.take);
      for (int32_t i = 0; i < step.take; ++i) plain.Next();
      EXPECT_EQ(Bits(ahead.Next()), Bits(plain.Next()));
    }
  }
}

// Not a test of randomness, only of a generator wired wrong (a lane left at zero, bits cut
// off, lanes in step): the top and bottom bits fill their buckets evenly, and neighbours do not
// repeat each other.
// TakeUntilZero takes the draws Next would, and stops before a draw of 0, wherever the blocks
// end: found by walking the stream to its first zero (one draw in 2^24 is one).
TEST(SeededRandom, TakeUntilZeroStopsBeforeTheFirstDrawOfZero) {
  SeededRandom plain(77, 5);
  int64_t zeroAt = 0;
  while (Bits(plain.Next()) != 0) ++zeroAt;
  ASSERT_LT(zeroAt, int64_t{1} << 27);

  SeededRandom taking(77, 5);
  SeededRandom reference(77, 5);
  // Short takes first (the stream's first blocks are short), each ending inside, on and past a
  // block's end, then the long one that reaches the zero.
  int64_t at = 0;
  for (const int32_t n : {0, 1, 63, 64, 100, 1024, 1025, 7}) {
    ASSERT_EQ(taking.TakeUntilZero(n), n);
    for (int32_t i = 0; i < n; ++i) reference.Next();
    at += n;
    ASSERT_EQ(Bits(taking.Next()), Bits(reference.Next()));
    ++at;
  }
  ASSERT_LT(at, zeroAt);
  const int64_t before = zeroAt - at;
  ASSERT_LT(before, int64_t{INT32_MAX} - 100);
  EXPECT_EQ(taking.TakeUntilZero(static_cast<int32_t>(before) + 100), before);
  EXPECT_EQ(taking.TakeUntilZero(5), 0);  // the zero is still the next draw
  EXPECT_EQ(Bits(taking.Next()), 0u);
  SeededRandom after(77, 5);
  for (int64_t i = 0; i <= zeroAt; ++i) after.Next();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Bits(taking.Next()), Bits(after.Next()));
}

// Discard takes the draws Next would, however many and wherever the blocks end, and leaves
// the stream where taking them one by one leaves it; Skip takes none.
TEST(SeededRandom, DiscardTakesTheDrawsNextWould) {
  SeededRandom discarding(41);
  SeededRandom reference(41);
  // Inside the first short blocks, on and past their ends, whole lane groups and their rest,
  // and runs of many blocks.
  for (const int64_t n : {0, 1, 7, 8, 9, 55, 64, 127, 1024, 1031, 4096, 100003, 3, 2000000}) {
    SCOPED_TRACE(n);
    discarding.Discard(n);
    for (int64_t i = 0; i < n; ++i) reference.Next();
    ASSERT_EQ(Bits(discarding.Next()), Bits(reference.Next()));
    // The other ways of taking draws go on from there alike.
    ASSERT_EQ(discarding.SumScaled(47, 21), reference.SumScaled(47, 21));
    ASSERT_EQ(*discarding.Ahead(5), *reference.Ahead(5));
  }
  SeededRandom skipping(41);
  SeededRandom untouched(41);
  skipping.Skip(1000);
  EXPECT_EQ(Bits(skipping.Next()), Bits(untouched.Next()));
}

// The generator worked out apart from its code, one lane at a time, from the published
// xoshiro128++ and SplitMix64: a lane's state as 128 bits, s0 in bits 0-31 up to s3 in bits
// 96-127, and its step.
using LaneBits = std::array<uint32_t, 4>;

LaneBits Step(LaneBits s) {
  const uint32_t t = s[1] << 9;
  s[2] ^= s[0];
  s[3] ^= s[1];
  s[1] ^= s[2];
  s[0] ^= s[3];
  s[2] ^= t;
  s[3] = (s[3] << 11) | (s[3] >> 21);
  return s;
}

uint32_t Draw(const LaneBits& s) {
  const uint32_t sum = s[0] + s[3];
  return (((sum << 7) | (sum >> 25)) + s[0]) >> 8;
}

uint64_t Mix(uint64_t& x) {
  x += 0x9E3779B97F4A7C15u;
  uint64_t z = x;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
  return z ^ (z >> 31);
}

// The eight lanes' first states of SeededRandom(seed), or of SeededRandom(seed, stream).
std::array<LaneBits, 8> FirstStates(uint32_t seed, int64_t stream) {
  uint64_t x = seed;
  if (stream >= 0) {
    uint64_t mix =
        (uint64_t{seed} << 32 | 0x5EEDu) ^ (static_cast<uint64_t>(stream) * 0xD1B54A32D192ED03u);
    x = Mix(mix);
  }
  std::array<LaneBits, 8> lanes;
  for (LaneBits& lane : lanes) {
    const uint64_t low = Mix(x);
    const uint64_t high = Mix(x);
    lane = {static_cast<uint32_t>(low), static_cast<uint32_t>(low >> 32),
            static_cast<uint32_t>(high), static_cast<uint32_t>(high >> 32)};
  }
  return lanes;
}

// The step as a 128 x 128 matrix over GF(2), by its columns (the images of the 128 single
// bits), and its powers by squaring: a lane 2^40 steps on without the polynomials the
// generator jumps by.
using StepMatrix = std::array<LaneBits, 128>;

LaneBits Apply(const StepMatrix& m, const LaneBits& s) {
  LaneBits out = {};
  for (int bit = 0; bit < 128; ++bit) {
    if ((s[static_cast<size_t>(bit / 32)] >> (bit % 32) & 1) == 0) continue;
    for (size_t word = 0; word < 4; ++word) out[word] ^= m[static_cast<size_t>(bit)][word];
  }
  return out;
}

// A lane `steps` steps on.
LaneBits StepsOn(LaneBits s, uint64_t steps) {
  StepMatrix power;
  for (int bit = 0; bit < 128; ++bit) {
    LaneBits one = {};
    one[static_cast<size_t>(bit / 32)] = 1u << (bit % 32);
    power[static_cast<size_t>(bit)] = Step(one);
  }
  for (; steps != 0; steps >>= 1) {
    if ((steps & 1) != 0) s = Apply(power, s);
    StepMatrix square;
    for (size_t bit = 0; bit < 128; ++bit) square[bit] = Apply(power, power[bit]);
    power = square;
  }
  return s;
}

// Draw `at` of the generator: lane at % 8 after at / 8 steps.
uint32_t DrawAt(const std::array<LaneBits, 8>& first, uint64_t at) {
  return Draw(StepsOn(first[at % 8], at / 8));
}

// The polynomials the generator jumps by are x^steps modulo the characteristic polynomial of
// the step: that polynomial found again from a lane's own steps (the shortest recurrence of
// one state bit over 256 steps, by Berlekamp-Massey, has degree 128 only if it is the whole
// step's), and x^steps worked out from it one factor x at a time.
TEST(SeededRandom, JumpsByPowersOfXModuloTheStepsPolynomial) {
  std::vector<int> bits;
  LaneBits s = {1, 2, 3, 4};
  for (int i = 0; i < 256; ++i, s = Step(s)) bits.push_back(static_cast<int>(s[0] & 1));
  std::vector<int> c(257, 0);
  std::vector<int> b(257, 0);
  c[0] = b[0] = 1;
  int length = 0;
  int gap = 1;
  for (int n = 0; n < 256; ++n, ++gap) {
    int discrepancy = bits[static_cast<size_t>(n)];
    for (int i = 1; i <= length; ++i)
      discrepancy ^= c[static_cast<size_t>(i)] & bits[static_cast<size_t>(n - i)];
    if (discrepancy == 0) continue;
    const std::vector<int> before = c;
    for (int i = 0; i + gap <= 256; ++i)
      c[static_cast<size_t>(i + gap)] ^= b[static_cast<size_t>(i)];
    if (2 * length <= n) {
      length = n + 1 - length;
      b = before;
      gap = 0;
    }
  }
  ASSERT_EQ(length, 128);
  // P(x) = x^128 + the sum of c_i x^(128 - i).
  LanePolynomial p;
  for (int i = 1; i <= 128; ++i) {
    if (c[static_cast<size_t>(i)] == 0) continue;
    const int power = 128 - i;
    (power < 64 ? p.low : p.high) |= uint64_t{1} << (power % 64);
  }
  auto timesX = [&p](LanePolynomial a) {
    const uint64_t carry = a.high >> 63;
    a.high = a.high << 1 | a.low >> 63;
    a.low <<= 1;
    if (carry != 0) {
      a.low ^= p.low;
      a.high ^= p.high;
    }
    return a;
  };
  LanePolynomial power = {1, 0};
  uint64_t at = 0;
  for (const uint64_t steps : {0, 1, 2, 63, 64, 127, 128, 129, 255, 256, 257, 1000, 65535, 65536,
                               65537, 200000, 16777217}) {
    for (; at < steps; ++at) power = timesX(power);
    const LanePolynomial jump = JumpPolynomial(steps);
    EXPECT_EQ(jump.low, power.low) << steps;
    EXPECT_EQ(jump.high, power.high) << steps;
  }
}

// From kLeastJump draws past the block on, Discard jumps: the same draws follow as after
// taking them one by one, on both sides of that bound, wherever in a block it starts (the
// first takes leave blocks of odd lengths behind), on the run's stream and on battles' ones.
TEST(SeededRandom, DiscardJumpsToTheDrawsNextWould) {
  for (const int64_t stream : {int64_t{-1}, int64_t{0}, int64_t{5}, int64_t{983010}}) {
    for (const uint32_t seed : {41u, 4294967295u}) {
      SCOPED_TRACE(testing::Message() << "seed " << seed << ", stream " << stream);
      auto make = [seed, stream] {
        return stream < 0 ? SeededRandom(seed) : SeededRandom(seed, static_cast<uint64_t>(stream));
      };
      for (const int32_t before : {0, 1, 7, 63, 64, 200, 1023}) {
        SeededRandom discarding = make();
        SeededRandom reference = make();
        for (int32_t i = 0; i < before; ++i) {
          discarding.Next();
          reference.Next();
        }
        // Past the bound by up to a whole block held, in steps that meet every rest of 8.
        for (int64_t n = SeededRandom::kLeastJump - 17; n < SeededRandom::kLeastJump + 1100;
             n += 37) {
          SCOPED_TRACE(n);
          discarding.Discard(n);
          for (int64_t i = 0; i < n; ++i) reference.Next();
          ASSERT_EQ(Bits(discarding.Next()), Bits(reference.Next()));
          ASSERT_EQ(discarding.SumScaled(47, 13), reference.SumScaled(47, 13));
        }
      }
    }
  }
}

// Discard's jumps reach as far as an int64_t does: the draws after are those the step's own
// powers give, and two jumps land where one of their sum does.
TEST(SeededRandom, DiscardJumpsFarAhead) {
  struct Case {
    uint32_t seed;
    int64_t stream;
    int64_t n;
  };
  const std::vector<Case> cases = {
      {41, -1, 100000000},
      {41, -1, (int64_t{1} << 31) + 5},
      {7, 3, (int64_t{1} << 40) + 3},
      {4294967295u, 983010, (int64_t{1} << 62) + 13},
      {1, -1, INT64_MAX - 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    auto make = [&c] {
      return c.stream < 0 ? SeededRandom(c.seed)
                          : SeededRandom(c.seed, static_cast<uint64_t>(c.stream));
    };
    const std::array<LaneBits, 8> first = FirstStates(c.seed, c.stream);
    // After 3 draws, so that the jump starts inside a block.
    SeededRandom discarding = make();
    for (int i = 0; i < 3; ++i) discarding.Next();
    discarding.Discard(c.n - 3);
    for (uint64_t at = static_cast<uint64_t>(c.n); at < static_cast<uint64_t>(c.n) + 3; ++at) {
      ASSERT_EQ(Bits(discarding.Next()), DrawAt(first, at)) << "draw " << at;
    }
    // Split anywhere, even a piece below the bound or within the block.
    for (const int64_t part :
         {int64_t{1}, int64_t{1000}, SeededRandom::kLeastJump + 5, c.n / 2, c.n - 9}) {
      SeededRandom whole = make();
      SeededRandom twice = make();
      whole.Discard(c.n);
      twice.Discard(part);
      twice.Discard(c.n - part);
      for (int i = 0; i < 9; ++i) ASSERT_EQ(Bits(twice.Next()), Bits(whole.Next())) << part;
    }
  }
}

// Below the bound the lanes are stepped; a long way stepped in short Discards, each below it,
// ends where one jump does.
TEST(SeededRandom, DiscardSteppedAndJumpedEndAlike) {
  SeededRandom stepped(99, 12);
  SeededRandom jumped(99, 12);
  const int64_t n = 30000000;
  const int64_t piece = SeededRandom::kLeastJump - 1;
  for (int64_t left = n; left > 0; left -= piece) stepped.Discard(left < piece ? left : piece);
  jumped.Discard(n);
  for (int i = 0; i < 20; ++i) ASSERT_EQ(Bits(stepped.Next()), Bits(jumped.Next()));
}

TEST(SeededRandom, DrawsAreSpreadEvenly) {
  SeededRandom random(5);
  constexpr int kDraws = 1 << 20;
  std::vector<int> high(64, 0);
  std::vector<int> low(64, 0);
  int repeats = 0;
  uint32_t previous = 0xFFFFFFFF;
  double sum = 0;
  for (int i = 0; i < kDraws; ++i) {
    const float r = random.Next();
    const uint32_t k = Bits(r);
    ++high[k >> 18];
    ++low[k & 63];
    repeats += (k >> 12) == (previous >> 12);
    previous = k;
    sum += r;
  }
  const double expected = kDraws / 64.0;
  for (const std::vector<int>* buckets : {&high, &low}) {
    double chiSquare = 0;
    for (const int n : *buckets) chiSquare += (n - expected) * (n - expected) / expected;
    EXPECT_LT(chiSquare, 120.0);  // 63 degrees of freedom: above 120 happens once in 30,000
  }
  EXPECT_LT(repeats, 1000);  // about 256 expected
  EXPECT_NEAR(sum / kDraws, 0.5, 0.002);
}

// Every battle starts a stream of its own: neighbouring streams must not start alike, or in
// step, or all in one corner.
TEST(SeededRandom, StreamsStartApart) {
  constexpr int kStreams = 1 << 14;
  std::vector<int> buckets(64, 0);
  int repeats = 0;
  uint32_t previous = 0xFFFFFFFF;
  for (int stream = 0; stream < kStreams; ++stream) {
    SeededRandom random(5, static_cast<uint64_t>(stream));
    const uint32_t k = Bits(random.Next());
    ++buckets[k >> 18];
    repeats += (k >> 12) == (previous >> 12);
    previous = k;
  }
  const double expected = kStreams / 64.0;
  double chiSquare = 0;
  for (const int n : buckets) chiSquare += (n - expected) * (n - expected) / expected;
  EXPECT_LT(chiSquare, 120.0);
  EXPECT_LT(repeats, 30);  // about 4 expected
  SeededRandom run(5);
  SeededRandom first(5, 0);
  EXPECT_NE(Bits(run.Next()), Bits(first.Next()));
}

}  // namespace
}  // namespace vd
