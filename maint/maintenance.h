// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "game/config.h"
#include "platform/console.h"
#include "platform/fs.h"
#include "platform/random.h"

namespace vd {

// One game month: the whole vdnight run in the current directory, with the configuration
// named by the command tail. Returns the exit status.
// What vdnight refuses at start-up once it has read the configuration (at `configPath`) and
// rolled back an interrupted run: an empire count below 1 ("Subscript out of range") and what
// CheckConfigForRun refuses. Throws the failure the run stops with.
void RefuseAtStartUp(Fs& fs, const Config& config, const std::string& configPath);

int RunMaintenance(Fs& fs, Console& console, RunRandom& random, const std::string& commandTail);

}  // namespace vd
