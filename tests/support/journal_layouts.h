// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "game/journal.h"

namespace vd::test {

// Journals written by hand in each layout the reader accepts (an entry's ranges when it has
// them, else its whole bytes), as an interrupted commit of that version leaves them (sealed
// where the layout has a seal). 1: whole originals, one byte-wise FNV-1a at the end; 2: ranges,
// a header checksum and a word-wise checksum, no seal; 4: ranges, sealed, without the game's
// identities; 7: the layout written now.
enum class JournalLayout { kWhole = 1, kRanges = 2, kSealed = 4, kCurrent = 7 };

inline std::string U64Text(uint64_t v) {
  std::string b;
  for (int i = 0; i < 8; ++i) b.push_back(static_cast<char>(v >> (8 * i)));
  return b;
}

// The word-wise FNV-1a of layouts 2 and 4, written out here on its own, from the format.
inline uint64_t WordChecksum(std::string_view bytes) {
  constexpr uint64_t kPrime = 1099511628211ull;
  uint64_t h = 1469598103934665603ull;
  size_t i = 0;
  for (; i + 8 <= bytes.size(); i += 8) {
    uint64_t w = 0;
    for (int k = 7; k >= 0; --k) w = (w << 8) | static_cast<uint8_t>(bytes[i + k]);
    h = (h ^ w) * kPrime;
  }
  if (i < bytes.size()) {
    uint64_t w = 0;
    for (size_t k = bytes.size(); k-- > i;) w = (w << 8) | static_cast<uint8_t>(bytes[k]);
    h = (h ^ w) * kPrime;
  }
  return (h ^ bytes.size()) * kPrime;
}

inline std::string JournalIn(JournalLayout layout,
                             const std::map<std::string, JournalEntry>& entries) {
  if (layout == JournalLayout::kCurrent) return EncodeJournal(entries);
  std::string body = U64Text(entries.size());
  for (const auto& [path, entry] : entries) {
    body += U64Text(path.size()) + path + (entry.existed ? '\1' : '\0');
    if (layout == JournalLayout::kWhole) {
      body += U64Text(entry.bytes.size()) + entry.bytes;
    } else if (!entry.ranges.empty()) {
      body += U64Text(entry.length) + U64Text(entry.ranges.size());
      for (const JournalRange& range : entry.ranges)
        body += U64Text(range.offset) + U64Text(range.bytes.size()) + range.bytes;
    } else {
      body += U64Text(entry.bytes.size()) + U64Text(entry.existed ? 1 : 0);
      if (entry.existed) body += U64Text(0) + U64Text(entry.bytes.size()) + entry.bytes;
    }
  }
  body += "END";
  if (layout == JournalLayout::kWhole) {
    std::string journal = "VDNIGHT JOURNAL 1\n" + body;
    uint64_t h = 1469598103934665603ull;
    for (const char c : journal) h = (h ^ static_cast<uint8_t>(c)) * 1099511628211ull;
    return journal + U64Text(h);
  }
  if (layout == JournalLayout::kSealed) {
    // The seal's place (8 bytes) after the header is not summed; the seal is the checksum of
    // its tag and the header.
    std::string head = "VDNIGHT JOURNAL 4\n" + U64Text(18 + 16 + 8 + body.size() + 8);
    head += U64Text(WordChecksum(head));
    const std::string seal =
        U64Text(WordChecksum("sealed: the journal is whole on the disk" + head));
    return head + seal + body + U64Text(WordChecksum(head + body));
  }
  std::string head = "VDNIGHT JOURNAL 2\n" + U64Text(18 + 16 + body.size() + 8);
  head += U64Text(WordChecksum(head));
  const std::string journal = head + body;
  return journal + U64Text(WordChecksum(journal));
}

}  // namespace vd::test
