// SPDX-License-Identifier: MIT
// Empire and player names as vdtool shows them on a terminal, in JSON and in HTML.
#include "tool/writers/name_text.h"

#include "game/safe_text.h"
#include "text/code_page_437.h"
#include "tool/writers/display_text.h"
#include "tool/writers/html.h"

namespace vd {

std::string DisplayName(std::string_view stored) {
  std::string shown = Cp437ToUtf8(TrimStored(SafeName(stored)));
  for (char& c : shown) {
    if (c == '\0') c = ' ';
  }
  return shown;
}

std::string JsonName(std::string_view stored) { return JsonText(SafeName(stored)); }

std::string HtmlName(std::string_view stored) { return HtmlText(DisplayName(stored)); }

}  // namespace vd
