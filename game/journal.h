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

struct JournalRange {
  uint64_t offset = 0;
  std::string bytes;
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
};

// The original bytes of a file that a commit overwrites: a view of what the store holds, or
// (`onDisk`) `length` bytes still in the file itself, read back while the journal is written.
struct JournalSpan {
  uint64_t offset = 0;
  std::string_view bytes;
  bool onDisk = false;
  uint64_t length = 0;
  uint64_t Size() const { return onDisk ? length : bytes.size(); }
};
struct JournalFile {
  std::string path;
  bool existed = false;
  uint64_t length = 0;
  std::vector<JournalSpan> spans;
};

// Reads the bytes of a file at each (offset, length) in turn, for spans kept on disk.
using JournalReader =
    std::function<std::vector<std::string>(const std::string&, const std::vector<Fs::Extent>&)>;

// Writes the journal of `files` through `emit` in pieces, so the journal is never held in
// memory whole; returns the journal's length. A piece is a string already, so it goes on to a
// file system without another copy.
uint64_t WriteJournal(const std::vector<JournalFile>& files,
                      const std::function<void(const std::string&)>& emit,
                      const JournalReader& read = nullptr);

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

// What a journal file holds. kUnsealed: its writing never finished (cut short, a page lost, no
// seal), so its commit never touched a game file. kDamaged: sealed, but not as written.
enum class JournalState { kComplete, kUnsealed, kDamaged };
JournalState ReadJournal(const std::string& bytes, std::map<std::string, JournalEntry>& entries);
// True only for a complete journal.
bool DecodeJournal(const std::string& bytes, std::map<std::string, JournalEntry>& entries);

// Bytes that begin as a journal of the current or the previous layout, with its length,
// checksums and seal made to hold, so a reader gets past them to the entries: for the fuzzer.
// Others come back as given.
std::string ResealJournal(std::string bytes);

}  // namespace vd
