// SPDX-License-Identifier: MIT
// Writing a file whole or not at all: a temporary file, synced, renamed over the name.
#include "conv/whole_file.h"

#include <string>
#include <utility>

#include "platform/failure.h"
#include "platform/paths.h"

namespace vd {

namespace {

// How many names beside the final one are tried for the temporary file.
constexpr int kTemporaryNames = 100;

}  // namespace

WholeFile::WholeFile(Fs& fs, std::string path) : fs_(fs), path_(std::move(path)) {}

WholeFile::~WholeFile() {
  if (committed_ || temporary_.empty()) return;
  try {
    fs_.Remove(temporary_);
  } catch (const Failure&) {
    // The failure that brought us here is the one to report.
  }
}

std::string WholeFile::Commit(const std::string& bytes) {
  for (int n = 1; temporary_.empty(); ++n) {
    std::string name = path_ + ".tmp";
    if (n > 1) name.append(1, '.').append(std::to_string(n));
    if (fs_.WriteNew(name, bytes)) {
      temporary_ = name;
    } else if (n == kTemporaryNames) {
      Fail(FailureText::kPathFileAccessError, path_ + ".tmp");
    }
  }
  // On the disk before it takes the final name, so a crash never leaves a short file there.
  fs_.Sync(temporary_);
  fs_.Rename(temporary_, path_);
  committed_ = true;
  // The new name itself must survive a crash too; but the file is in place from here on, so a
  // failure now is no longer a failure to make it.
  try {
    fs_.Sync(DirectoryOf(path_));
  } catch (const Failure& failure) {
    return path_ + " is written but may not be on disk yet (" + failure.Text() +
           " syncing its directory)";
  }
  return {};
}

}  // namespace vd
