// SPDX-License-Identifier: MIT
// The game store's view of one file during a run: its bytes or records and what it was before.
#pragma once

#include <cstdint>
#include <string>

#include "game/text_bytes.h"

namespace vd {

class RecordFile;

// One file of the game as the run sees it: loaded on first use, changed in memory.
struct StagedFile {
  std::string path;  // host path; for a file the run creates, where the creation lands
  bool existedBefore = false;
  std::string original;  // a text file's bytes on disk before the run (record files: not kept)
  uint64_t originalSize = 0;
  bool originalLoaded = false;  // `original` holds the bytes
  bool exists = false;          // as the run leaves it
  TextBytes bytes;          // a text file's bytes as the run leaves it (a record file's: its table)
  bool bytesReady = false;  // `bytes` is set (a text file's copy is taken on first use)
  RecordFile* records = nullptr;  // set when the file is open for random access
};

}  // namespace vd
