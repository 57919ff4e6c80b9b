// SPDX-License-Identifier: MIT
// The command tail as DOS passed it, and its capitals.
#include "text/command_tail.h"

namespace vd {

std::string CommandTail(int argc, char** argv) {
  std::string tail;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) tail.push_back(' ');
    tail += argv[i];
  }
  return tail;
}

std::string TrimAndUpper(const std::string& tail) {
  const size_t start = tail.find_first_not_of(' ');
  std::string result = start == std::string::npos ? std::string() : tail.substr(start);
  for (char& c : result) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return result;
}

}  // namespace vd
