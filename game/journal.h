// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/fs.h"

namespace vd {

// The rollback journal of a commit: for every file the commit changes, whether it existed, its
// length before, and its bytes before in each range the commit overwrites. Putting those back
// and cutting the file to its length undoes the commit; a file that did not exist is removed.
// It also says which game it belongs to: the directory's and each file's identity (device and
// inode), and for each range the checksums of the bytes the commit writes there, chunk by
// chunk, so it is put back only onto files that hold, chunk by chunk, one or the other.

// The chunks a range's committed bytes are summed in: the file's own 4 KiB blocks, cut to the
// range. The commit writes in pieces that end on such blocks, so a commit stopped part-way
// leaves each chunk whole, old or new.
inline constexpr uint64_t kJournalChunk = 4096;
// The checksum of one chunk's bytes.
uint64_t JournalChunkSum(std::string_view bytes);
// Calls `visit(from, to)` for each chunk of [offset, offset + length).
template <class Visit>
void ForEachJournalChunk(uint64_t offset, uint64_t length, Visit&& visit) {
  const uint64_t end = offset + length;
  for (uint64_t at = offset; at < end;) {
    const uint64_t next = (at / kJournalChunk + 1) * kJournalChunk;
    const uint64_t to = next < end ? next : end;
    visit(at, to);
    at = to;
  }
}

// A file's length after a commit that removes it.
inline constexpr uint64_t kJournalRemoved = ~uint64_t{0};

struct JournalRange {
  uint64_t offset = 0;
  std::string bytes;
  // The checksum of the committed bytes of each chunk; empty: not known (an earlier layout, or
  // an entry built by hand).
  std::vector<uint64_t> committed;
};

struct JournalEntry {
  JournalEntry() = default;
  JournalEntry(std::string path, bool existed, std::string bytes)
      : path(std::move(path)), existed(existed), bytes(std::move(bytes)) {}

  std::string path;
  bool existed = false;
  // A whole original, for entries built by hand; EncodeJournal writes it as one range at 0.
  std::string bytes;
  // As decoded (and as written when given): the original length and the saved ranges.
  std::vector<JournalRange> ranges;
  uint64_t length = 0;
  // What identifies the file (Fs::Identity) when the journal was written, and its length after
  // the commit (kJournalRemoved); empty / 0 when not known.
  std::string identity;
  uint64_t newLength = 0;
};

// The original bytes of a file that a commit overwrites: a view of what the store holds, or
// (`onDisk`) `length` bytes still in the file itself, read back while the journal is written.
struct JournalSpan {
  uint64_t offset = 0;
  std::string_view bytes;
  bool onDisk = false;
  uint64_t length = 0;
  std::vector<uint64_t> committed;  // as JournalRange::committed
  uint64_t Size() const { return onDisk ? length : bytes.size(); }
};
struct JournalFile {
  std::string path;
  bool existed = false;
  uint64_t length = 0;
  std::vector<JournalSpan> spans;
  std::string identity;
  uint64_t newLength = 0;
};

// Reads the bytes of a file at each (offset, length) in turn, for spans kept on disk.
using JournalReader =
    std::function<std::vector<std::string>(const std::string&, const std::vector<Fs::Extent>&)>;

// Writes the journal of `files` through `emit` in pieces, so the journal is never held in
// memory whole; returns the journal's length. A piece is a string already, so it goes on to a
// file system without another copy.
// `directory`: what identifies the game directory (Fs::Identity).
uint64_t WriteJournal(const std::vector<JournalFile>& files,
                      const std::function<void(const std::string&)>& emit,
                      const JournalReader& read = nullptr, const std::string& directory = {});

// A journal is sealed once it is whole on the disk: `bytes` written over it at `offset`, for a
// journal of `length` bytes (what WriteJournal returned). A commit changes no game file before
// its journal's seal is on the disk too.
struct JournalSeal {
  uint64_t offset = 0;
  std::string bytes;
};
JournalSeal SealJournal(uint64_t length);

// The journal of `entries`, sealed.
std::string EncodeJournal(const std::map<std::string, JournalEntry>& entries);

// What a journal file holds. kUnsealed: no seal (its writing never finished, or its head cannot
// be read): `entries` then holds what can still be read of it, each entry and range whole, so
// that the roll-back can tell whether its commit touched a game file after all.
// kDamaged: sealed, but not as written. `directory` (when given) gets the game directory's
// identity, empty when the journal does not say.
enum class JournalState { kComplete, kUnsealed, kDamaged };
JournalState ReadJournal(const std::string& bytes, std::map<std::string, JournalEntry>& entries,
                         std::string* directory = nullptr);
// True only for a complete journal.
bool DecodeJournal(const std::string& bytes, std::map<std::string, JournalEntry>& entries);

// Bytes that begin as a journal of the current or the previous layout, with its length,
// checksums and seal made to hold, so a reader gets past them to the entries: for the fuzzer.
// Others come back as given.
std::string ResealJournal(std::string bytes);

}  // namespace vd
