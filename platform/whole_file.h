// SPDX-License-Identifier: MIT
// Files that readers find whole, old or new, never half: vdconv's DOOR.SYS, vdtool's published
// page and the night's record.
#pragma once

#include <string>

#include "platform/fs.h"

namespace vd {

// A new file beside `path` holding `bytes`: the first of `path`.tmp, `path`.tmp.2, ... that
// WriteNew can make. A name that is there already (a link another user planted, a file left by
// a crash) is left alone and the next one taken. Returns the name made; throws "Path/File
// access error" when none of them can be made.
std::string NewFileBeside(Fs& fs, const std::string& path, const std::string& bytes);

// A file that appears whole or not at all. Its bytes go to a new file beside the final name
// (NewFileBeside), synced, then renamed over the final name. Destroyed before that, it removes
// the temporary file it made.
class WholeFile {
 public:
  WholeFile(Fs& fs, std::string path);
  ~WholeFile();
  WholeFile(const WholeFile&) = delete;
  WholeFile& operator=(const WholeFile&) = delete;

  // The bytes under the final name; throws the failure when they could not take it.
  void Place(const std::string& bytes);
  // Place, then the directory flushed to the disk. Returns a warning, empty when none: the file
  // took its name but its directory could not be flushed.
  std::string Commit(const std::string& bytes);

 private:
  Fs& fs_;
  std::string path_;
  std::string temporary_;  // empty until it is made
  bool committed_ = false;
};

// A WholeFile placed, then its directory synced, for a caller with no place for a warning: a
// directory or a special file (Fs::IsSpecialFile) at `path` is refused before anything is made, and
// a failed directory sync throws although the new bytes are in place. On any other failure `path`
// is as it was and nothing is left beside it.
void ReplaceFile(Fs& fs, const std::string& path, const std::string& bytes);

// Whether ReplaceFile could replace `path` now, found by making a file beside it and taking it
// away: empty when it could, else why not ("Permission denied", "Path not found (DIR)", "it is
// a directory", "it is not a regular file", ...).
std::string WhyNotReplaceable(Fs& fs, const std::string& path);

}  // namespace vd
