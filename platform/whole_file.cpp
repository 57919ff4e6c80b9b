// SPDX-License-Identifier: MIT
// Writing a file whole or not at all: a temporary file, synced, renamed over the name.
#include "platform/whole_file.h"

#include <string>
#include <utility>

#include "platform/failure.h"
#include "platform/paths.h"

namespace vd {

namespace {

// How many names beside the final one are tried for the temporary file.
constexpr int kTemporaryNames = 100;

}  // namespace

std::string NewFileBeside(Fs& fs, const std::string& path, const std::string& bytes) {
  for (int n = 1; n <= kTemporaryNames; ++n) {
    std::string name = path + ".tmp";
    if (n > 1) name.append(1, '.').append(std::to_string(n));
    if (fs.WriteNew(name, bytes)) return name;
  }
  Fail(FailureText::kPathFileAccessError, path + ".tmp");
}

WholeFile::WholeFile(Fs& fs, std::string path) : fs_(fs), path_(std::move(path)) {}

WholeFile::~WholeFile() {
  if (committed_ || temporary_.empty()) return;
  try {
    fs_.Remove(temporary_);
  } catch (...) {
    // The failure that brought us here is the one to report; a destructor lets nothing out.
  }
}

void WholeFile::Place(const std::string& bytes) {
  temporary_ = NewFileBeside(fs_, path_, bytes);
  // On the disk before it takes the final name, so a crash never leaves a short file there.
  fs_.Sync(temporary_);
  fs_.Rename(temporary_, path_);
  committed_ = true;
}

std::string WholeFile::Commit(const std::string& bytes) {
  Place(bytes);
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

void ReplaceFile(Fs& fs, const std::string& path, const std::string& bytes) {
  if (fs.Kind(path) == EntryKind::kDirectory || fs.IsSpecialFile(path)) {
    Fail(FailureText::kPathFileAccessError, path);
  }
  WholeFile(fs, path).Place(bytes);
  fs.Sync(DirectoryOf(path));
}

std::string WhyNotReplaceable(Fs& fs, const std::string& path) {
  try {
    if (fs.Kind(DirectoryOf(path)) != EntryKind::kDirectory)
      return "Path not found (" + DirectoryOf(path) + ")";
    if (fs.Kind(path) == EntryKind::kDirectory) return "it is a directory";
    if (fs.IsSpecialFile(path)) return "it is not a regular file";
    fs.Remove(NewFileBeside(fs, path, ""));
  } catch (const Failure& failure) {
    return failure.Text();
  }
  return {};
}

}  // namespace vd
