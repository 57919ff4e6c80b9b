#include "game/safe_text.h"

namespace vd {

std::string SafeName(std::string_view name) {
  std::string safe(name);
  for (char& c : safe) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 1 && b <= 31) c = ' ';
  }
  return safe;
}

}  // namespace vd
