// SPDX-License-Identifier: MIT
// Comparing the files a run leaves with a directory of expected ones, byte for byte.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace vd::test {

// Every expected file is there with the same bytes, and there is no other file. A few expected
// files at the least, so that an empty or misplaced fixture directory cannot pass.
inline void ExpectSameFiles(const std::map<std::string, std::string>& expected,
                            const std::map<std::string, std::string>& result) {
  ASSERT_GT(expected.size(), 8u);
  for (const auto& [name, bytes] : expected) {
    const auto found = result.find(name);
    ASSERT_NE(found, result.end()) << name;
    EXPECT_TRUE(found->second == bytes) << name << " differs";
  }
  EXPECT_EQ(result.size(), expected.size());
}

}  // namespace vd::test
