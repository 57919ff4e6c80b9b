#include "game/safe_text.h"

namespace vd {

std::string SafeName(std::string_view name) {
  std::string safe(name);
  for (char& c : safe) {
    if (c == '\n' || c == '\r' || c == '\x1b') c = ' ';
  }
  return safe;
}

}  // namespace vd
