// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "fuzz/readers.h"
#include "support/test_support.h"

namespace vd {
namespace {

// Every seed the fuzzer starts from must pass through its reader with at most a failure line,
// and the seeds together must reach every reader.
TEST(FuzzCorpus, EverySeedReadsCleanly) {
  std::set<unsigned> readers;
  size_t seeds = 0;
  for (const auto& entry : std::filesystem::directory_iterator(VD_FUZZ_CORPUS_DIR)) {
    SCOPED_TRACE(entry.path().filename().string());
    const std::string bytes = test::ReadFile(entry.path().string());
    ASSERT_FALSE(bytes.empty());
    readers.insert(static_cast<unsigned char>(bytes[0]) % static_cast<unsigned>(Reader::kCount));
    EXPECT_NO_THROW(FeedReaders(bytes));
    ++seeds;
  }
  EXPECT_GT(seeds, 0u);
  EXPECT_EQ(readers.size(), static_cast<size_t>(Reader::kCount));
}

}  // namespace
}  // namespace vd
