// SPDX-License-Identifier: MIT
// Reading a directory's entries with their failures named.
#include "platform/dir_listing.h"

#include <cerrno>
#include <memory>

#include "platform/failure.h"
#include "platform/host_error.h"

namespace vd {

std::vector<std::string> ReadDirectory(DIR* handle, const std::string& dir) {
  const std::unique_ptr<DIR, int (*)(DIR*)> stream(handle, &closedir);
  std::vector<std::string> names;
  for (;;) {
    // The end of the stream and a read error are both a null entry; only errno tells them apart.
    errno = 0;
    const dirent* entry = readdir(stream.get());
    if (entry == nullptr) break;
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  if (errno != 0) Fail(ErrorText(errno), dir);
  return names;
}

}  // namespace vd
