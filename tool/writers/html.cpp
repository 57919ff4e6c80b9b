// SPDX-License-Identifier: MIT
// Text made safe for HTML content.
#include "tool/writers/html.h"

namespace vd {

std::string HtmlText(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (const char c : utf8) {
    const auto b = static_cast<unsigned char>(c);
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        if (b < 32 || b == 127) {
          out += "&#xFFFD;";
        } else {
          out += c;
        }
    }
  }
  return out;
}

std::string HtmlPage(std::string_view title, std::string_view style,
                     const std::vector<HtmlSection>& sections) {
  std::string page =
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
  page += "<title>" + HtmlText(title) + "</title>\n<style>\n";
  page += style;
  for (const HtmlSection& section : sections) page += section.style;
  page += "</style>\n</head>\n<body>\n";
  for (const HtmlSection& section : sections) page += "<section>\n" + section.body + "</section>\n";
  return page + "</body>\n</html>\n";
}

}  // namespace vd
