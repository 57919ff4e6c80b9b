#pragma once

#include <string>
#include <string_view>

namespace vd {

// UTF-8 text as HTML element or attribute content: the five markup characters as references,
// control bytes as the replacement character, so no text can open a tag or an entity.
std::string HtmlText(std::string_view utf8);

}  // namespace vd
