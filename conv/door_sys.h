// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "conv/chain_txt.h"

namespace vd {

// The communications port text of DOOR.SYS line 1: below 10 the one character after the sign
// of its number text (0 -> "0", -1 -> "1"); 10 and above all its whole digits ("10").
std::string PortText(float port);

// The time left in whole minutes, from CHAIN.TXT's seconds: floor(seconds / 60).
float MinutesLeft(float seconds);

// The 31 lines of DOOR.SYS, each ended by CR LF. A local logon (CHAIN.TXT line 15, blanks
// around it removed, is 0) gives COM0: on line 1. The speed on line 2 is CHAIN.TXT line 31, or
// on a remote logon where that line is empty or blank, line 20.
std::string DoorSysBytes(const ChainLines& chain);

}  // namespace vd
