// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

namespace vd {

// The door's colour codes in the news and messages it shows: "@X" and two hexadecimal digits,
// the background and the foreground in the PC's 16 colours ("@X0A": bright green on black).

// A line of text with every code either turned into the terminal's colour sequences
// (`colour`; the line then ends by resetting the colour) or taken out, as a reader who is not
// the door should see it. Other text, an "@" without a whole code among it, stays as it is.
std::string ShowDoorCodes(std::string_view line, bool colour);

}  // namespace vd
