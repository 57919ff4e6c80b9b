// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

namespace vd {

// The board's character set. Bytes below 128 are ASCII; the upper half holds accented letters,
// line graphics and symbols.

// The Unicode character a byte stands for; bytes below 128 stand for themselves.
char32_t Cp437Character(unsigned char byte);

// The byte 128..255 that shows a character, or 0 when the upper half has none.
unsigned char Cp437Byte(char32_t character);

// The UTF-8 bytes of one character.
std::string Utf8(char32_t character);

// Every byte as UTF-8: the upper half converted, bytes below 128 unchanged.
std::string Cp437ToUtf8(std::string_view bytes);

}  // namespace vd
