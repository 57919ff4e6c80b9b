// SPDX-License-Identifier: MIT
#include "platform/large_memory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace vd {
namespace {

// Every byte of a block is there to write and read back, at the sizes either side of where
// blocks start coming from mapped huge-page memory.
TEST(LargeMemory, EveryByteOfABlockHoldsWhatWasWritten) {
  constexpr std::size_t kMb = std::size_t{1} << 20;
  for (const std::size_t size :
       {std::size_t{1}, std::size_t{4095}, 2 * kMb - 1, 2 * kMb, 2 * kMb + 1, 5 * kMb + 123}) {
    auto* block = static_cast<unsigned char*>(AllocateLarge(size));
    ASSERT_NE(block, nullptr) << size;
    for (std::size_t i = 0; i < size; ++i) block[i] = static_cast<unsigned char>(i * 7 + size);
    std::size_t wrong = 0;
    for (std::size_t i = 0; i < size; ++i) {
      if (block[i] != static_cast<unsigned char>(i * 7 + size)) ++wrong;
    }
    EXPECT_EQ(wrong, 0u) << size;
    FreeLarge(block, size);
  }
}

TEST(LargeMemory, AVectorGrowingPastTheMappedSizeKeepsItsElements) {
  std::vector<uint32_t, LargeAllocator<uint32_t>> values;
  for (uint32_t i = 0; i < 3'000'000; ++i) values.push_back(i * 2654435761u);
  values.resize(values.size() + 100);  // new elements are zero, as in any vector
  for (uint32_t i = 0; i < 3'000'000; ++i) ASSERT_EQ(values[i], i * 2654435761u) << i;
  for (std::size_t i = 3'000'000; i < values.size(); ++i) ASSERT_EQ(values[i], 0u) << i;
}

}  // namespace
}  // namespace vd
