#include "tool/name_text.h"

#include "game/safe_text.h"
#include "tool/cp437.h"

namespace vd {

std::string DisplayName(std::string_view stored) {
  const std::string safe = SafeName(stored);
  std::string out;
  for (const char c : TrimStored(safe)) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 128) {
      out += Cp437ToUtf8(b);
    } else {
      out += c;
    }
  }
  return out;
}

std::string JsonName(std::string_view stored) { return JsonText(SafeName(stored)); }

}  // namespace vd
