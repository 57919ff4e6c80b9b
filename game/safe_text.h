// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

namespace vd {

// A player-typed name made safe to put into a line of text: every byte from 1 to 31 becomes a
// blank. Boards stop showing a file at Ctrl-Z, terminals act on CR, LF, form feed, bell,
// backspace and ESC, and some boards read Ctrl-A or Ctrl-C codes in displayed files; none of
// these may come from a name. NUL bytes (the padding of names never written) and every byte
// from 32 up (code page 437 graphics, '@' and '|' included) pass unchanged.
std::string SafeName(std::string_view name);

// One byte of a name as SafeName leaves it.
inline char SafeNameByte(char c) {
  const auto b = static_cast<unsigned char>(c);
  return b >= 1 && b <= 31 ? ' ' : c;
}

}  // namespace vd
