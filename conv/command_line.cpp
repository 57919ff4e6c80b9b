// SPDX-License-Identifier: MIT
// vdconv's command tail split into the CHAIN.TXT and DOOR.SYS prefixes.
#include "conv/command_line.h"

#include "text/command_tail.h"

namespace vd {

std::optional<DropPaths> SplitCommandTail(const std::string& commandTail) {
  const std::string tail = TrimAndUpper(commandTail);
  const size_t blank = tail.find(' ');
  if (blank == std::string::npos || blank + 1 == tail.size()) return std::nullopt;
  // The target keeps everything after the first blank, further blanks included.
  return DropPaths{tail.substr(0, blank), tail.substr(blank + 1)};
}

}  // namespace vd
