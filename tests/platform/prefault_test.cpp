// SPDX-License-Identifier: MIT
#include "platform/prefault.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace vd {
namespace {

// A hint only: whatever range it is given (unaligned, a part of a page, empty, memory already
// written), every byte stays as it was.
TEST(Prefault, LeavesEveryByteAsItWas) {
  std::vector<uint8_t> block(3 * 1024 * 1024 + 123);
  for (size_t i = 0; i < block.size(); i += 3) block[i] = static_cast<uint8_t>(i * 7 + 1);
  const std::vector<uint8_t> before = block;
  const size_t ranges[][2] = {
      {0, block.size()}, {1, 5000}, {4095, 2}, {777, 2 * 1024 * 1024}, {0, 0}};
  for (const auto& [from, length] : ranges) {
    PrefaultForWriting(block.data() + from, length);
    ASSERT_TRUE(block == before) << from << " + " << length;
  }
  // Fresh memory, reserved and not yet touched, reads as zero once filled in.
  std::vector<uint32_t> fresh;
  fresh.reserve(1 << 20);
  PrefaultForWriting(fresh.data(), fresh.capacity() * sizeof(uint32_t));
  fresh.resize(1 << 20);
  for (const uint32_t v : fresh) ASSERT_EQ(v, 0u);
}

}  // namespace
}  // namespace vd
