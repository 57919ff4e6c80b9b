// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "platform/console.h"
#include "platform/fs.h"

namespace vd {

// The whole of vdconv: CHAIN.TXT from the source path to DOOR.SYS in the target path, both
// named by the command tail. Returns the exit status.
int ConvertChainToDoorSys(Fs& fs, Console& console, const std::string& commandTail);

}  // namespace vd
