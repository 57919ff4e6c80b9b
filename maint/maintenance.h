#pragma once

#include <string>

#include "platform/console.h"
#include "platform/fs.h"
#include "platform/random.h"

namespace vd {

// One game month: the whole vdnight run in the current directory, with the configuration
// named by the command tail. Returns the exit status.
int RunMaintenance(Fs& fs, Console& console, RunRandom& random, const std::string& commandTail);

}  // namespace vd
