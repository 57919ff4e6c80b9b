#include "tool/name_text.h"

#include "game/safe_text.h"
#include "tool/cp437.h"

namespace vd {

std::string DisplayName(std::string_view stored) { return Cp437Text(SafeName(stored), false); }

std::string JsonName(std::string_view stored) { return JsonText(SafeName(stored)); }

}  // namespace vd
