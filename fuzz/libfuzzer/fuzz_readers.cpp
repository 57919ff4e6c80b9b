// SPDX-License-Identifier: MIT
// The libFuzzer entry point: fuzz/corpus holds the seeds, .ci/test_target.sh runs it briefly.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/readers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vd::FeedReaders(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
