// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "game/config.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/fs.h"
#include "platform/random.h"

namespace vd {

// What vdnight refuses at start-up once it has read the configuration (at `configPath`) and
// rolled back an interrupted run: an empire count below 1 ("Subscript out of range") and what
// CheckConfigForRun refuses. Throws the failure the run stops with.
void RefuseAtStartUp(Fs& fs, const Config& config, const std::string& configPath);

// What every month changes, to tell whether a month ran while a run waited for the lock on the
// game directory `dir`: the date file's bytes (its month count goes up by one), empty when
// they cannot be read.
std::string MonthStamp(Fs& fs, const std::string& dir);

// One game month: the whole vdnight run in the current directory, with the configuration
// named by the command tail, under the game directory's run lock (LockForRun, waiting on
// `clock` while readers finish). Returns the exit status.
int RunMaintenance(Fs& fs, Console& console, RunRandom& random, const std::string& commandTail,
                   WaitClock& clock);
// The same month under the run lock its caller holds already on the current directory (a
// night of several steps), or on a copy no one else sees.
int RunMaintenanceLocked(Fs& fs, Console& console, RunRandom& random,
                         const std::string& commandTail);

}  // namespace vd
