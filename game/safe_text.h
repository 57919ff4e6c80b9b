#pragma once

#include <string>
#include <string_view>

namespace vd {

// A player-typed name made safe to put into a line of text: LF, CR and ESC become blanks, so
// a name can neither add lines to a file nor send control sequences to a screen. Every other
// byte, zero bytes included, passes unchanged.
std::string SafeName(std::string_view name);

}  // namespace vd
