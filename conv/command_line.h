// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>

namespace vd {

// Where CHAIN.TXT is read from and DOOR.SYS is put: prefixes joined directly to the file names.
struct DropPaths {
  std::string source;
  std::string target;
};

// The command tail, trimmed and in capitals, split at its first blank; nothing when it is
// empty, holds no blank, or has nothing after that blank (the usage screen is due then).
std::optional<DropPaths> SplitCommandTail(const std::string& commandTail);

}  // namespace vd
