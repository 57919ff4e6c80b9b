// SPDX-License-Identifier: MIT
// ReplaceFile: a new file beside the old one, synced, then renamed over it.
#include "tool/replace_file.h"

#include <unistd.h>

#include "platform/failure.h"
#include "platform/paths.h"

namespace vd {

namespace {

// A name beside `path` that nothing holds yet, made as an empty file; throws when none can be.
std::string NewFileBeside(Fs& fs, const std::string& path, const std::string& bytes) {
  // Another user may hold a name in a shared directory; a few more are tried, never taken over.
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string name =
        path + ".new-" + std::to_string(getpid()) + "-" + std::to_string(attempt);
    if (fs.WriteNew(name, bytes)) return name;
  }
  Fail(FailureText::kPathFileAccessError, path + ".new-*");
}

}  // namespace

void ReplaceFile(Fs& fs, const std::string& path, const std::string& bytes) {
  if (fs.Kind(path) == EntryKind::kDirectory) Fail(FailureText::kPathFileAccessError, path);
  const std::string fresh = NewFileBeside(fs, path, bytes);
  try {
    fs.Sync(fresh);
    fs.Rename(fresh, path);
  } catch (...) {
    try {
      fs.Remove(fresh);
    } catch (const Failure&) {
      // It was never renamed, and taking it away failed too: the failure that matters goes on.
    }
    throw;
  }
  fs.Sync(DirectoryOf(path));
}

std::string WhyNotReplaceable(Fs& fs, const std::string& path) {
  try {
    if (fs.Kind(DirectoryOf(path)) != EntryKind::kDirectory)
      return "Path not found (" + DirectoryOf(path) + ")";
    if (fs.Kind(path) == EntryKind::kDirectory) return "it is a directory";
    fs.Remove(NewFileBeside(fs, path, ""));
  } catch (const Failure& failure) {
    return failure.Text();
  }
  return {};
}

}  // namespace vd
