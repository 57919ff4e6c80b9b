// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vd {

// UTF-8 text as HTML element or attribute content: the five markup characters as references,
// control bytes as the replacement character, so no text can open a tag or an entity.
std::string HtmlText(std::string_view utf8);

// A part of a page: its own style rules and its markup.
struct HtmlSection {
  std::string style;
  std::string body;
};

// One self-contained page (no script, no external file) that reads well from a phone's 360
// pixels to a desktop: the charset, a viewport at the device's width, the base style and every
// section's style, then each section's markup in a <section> of its own, in order. A page grows
// by another section.
std::string HtmlPage(std::string_view title, std::string_view style,
                     const std::vector<HtmlSection>& sections);

}  // namespace vd
