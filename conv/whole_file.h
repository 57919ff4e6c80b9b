#pragma once

#include <string>

#include "platform/fs.h"

namespace vd {

// A file that appears whole or not at all. Creating it makes an empty temporary file beside the
// final name (so a missing or closed directory fails at once); Commit writes the bytes there and
// renames it over the final name. Destroyed without a commit, it removes the temporary file.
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
  std::string temporary_;
  bool committed_ = false;
};

}  // namespace vd
