// SPDX-License-Identifier: MIT
// Player-typed names made safe to print.
#include "game/safe_text.h"

namespace vd {

std::string SafeName(std::string_view name) {
  std::string safe(name);
  for (char& c : safe) c = SafeNameByte(c);
  return safe;
}

}  // namespace vd
