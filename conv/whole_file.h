// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "platform/fs.h"

namespace vd {

// A file that appears whole or not at all. Commit writes the bytes to a new temporary file
// beside the final name and renames it over the final name. The temporary file is created new,
// never through a name that is there already (a link another user planted, a file left by a
// crash): such a name is left alone and the next one taken. Destroyed without a commit, it
// removes the temporary file it made.
class WholeFile {
 public:
  WholeFile(Fs& fs, std::string path);
  ~WholeFile();
  WholeFile(const WholeFile&) = delete;
  WholeFile& operator=(const WholeFile&) = delete;

  // Returns a warning, empty when none: the file took its name but its directory could not be
  // flushed to the disk.
  std::string Commit(const std::string& bytes);

 private:
  Fs& fs_;
  std::string path_;
  std::string temporary_;  // empty until it is made
  bool committed_ = false;
};

}  // namespace vd
