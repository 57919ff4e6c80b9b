// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vd {

// Everything that reads bytes from outside the programs, fed one input: the first byte picks
// the reader (configuration, CHAIN.TXT to DOOR.SYS, text lines and numbers, number parsing,
// record decoding and printing, the journal, or a whole month over game files cut from the
// input), the rest is what it reads. A failure line is a correct answer; anything else that
// escapes (another exception, a crash, a sanitizer report, a hang) is a fault.
void FeedReaders(std::string_view input);

// The readers FeedReaders picks from, so a seed can name one.
enum class Reader : uint8_t {
  kConfig,
  kChainTxt,
  kTextSource,
  kParseNumber,
  kRecords,
  kJournal,
  kMonth,
  kCount
};

}  // namespace vd
