// SPDX-License-Identifier: MIT
// RunMaintenance: the vdnight month, phase by phase, then the commit.
#include "maint/maintenance.h"

#include <cstdio>
#include <cstring>

#include "game/config.h"
#include "game/game_presence.h"
#include "game/run.h"
#include "game/store.h"
#include "maint/calendar.h"
#include "maint/reclamation.h"
#include "maint/rollover.h"
#include "platform/directory_lock.h"
#include "platform/exit_status.h"
#include "platform/failure.h"
#include "platform/paths.h"
#include "standings/bulletins.h"
#include "standings/elimination.h"
#include "standings/scores.h"
#include "standings/statistics.h"
#include "text/extended.h"
#include "text/failure_line.h"
#include "turn/growth.h"
#include "turn/movement.h"
#include "turn/production.h"

namespace vd {

namespace {

void RunPhases(Run& run) {
  ChangeDate(run);
  CalculateProduction(run);
  GrowPopulations(run);
  UpdateHappenings(run);
  MoveSquadrons(run);
  ReclaimInactiveEmpires(run);
  EliminateEmpires(run);
  UpdateEmpireStats(run);
  CalculateScores(run);
  if (run.conqueror > 0) {
    MakeVictoryBulletins(run, run.config.plainName, run.config.ansiName, run.conqueror);
  } else {
    MakeStandingsBulletins(run, run.config.plainName, run.config.ansiName);
  }
}

}  // namespace

std::string MonthStamp(Fs& fs, const std::string& dir) {
  try {
    const ResolvedPath date = ResolvePath(fs, dir == "." ? kDateFile : dir + "/" + kDateFile);
    if (date.directoryExists && fs.Kind(date.path) == EntryKind::kFile) return fs.Read(date.path);
  } catch (const Failure&) {
    // The month will meet it under the lock and say so.
  }
  return {};
}

void RefuseAtStartUp(Fs& fs, const Config& config, const std::string& configPath) {
  if (RoundHalfEven(Extended(config.numEmpires)) < 1)
    Fail(FailureText::kSubscriptOutOfRange, "start-up");
  CheckConfigForRun(fs, config, configPath);
}

int RunMaintenance(Fs& fs, Console& console, RunRandom& random, const std::string& commandTail,
                   WaitClock& clock) {
  // Run as root on another user's game, the month is that user's, before anything is opened.
  fs.RunAsOwnerOf(".");
  const auto lock = LockForRun(fs, clock, ".", [&fs] { return MonthStamp(fs, "."); });
  return RunMaintenanceLocked(fs, console, random, commandTail);
}

int RunMaintenanceLocked(Fs& fs, Console& console, RunRandom& random,
                         const std::string& commandTail) {
  GameStore store(fs, ".", nullptr);
  console.Clear();
  const std::string configPath = ConfigPath(fs, commandTail);
  const Config config = ParseConfig(fs.Read(configPath));
  // An interrupted run's journal may put back the game's files and these bulletins only.
  store.RollBack(BulletinPaths(fs, {config.plainName, config.ansiName}));
  RefuseAtStartUp(fs, config, configPath);
  if (config.colourSwitch != 0) console.SetColour(15);
  console.WriteLine("Running Vorandia Maintenance Program");
  console.WriteLine("");

  // Started in the wrong directory, the run would make a new, empty game there: no month of
  // a game without one of its record files is anyone's.
  if (!HoldsGame(fs, ".")) Fail(FailureText::kFileNotFound, kEmpireFile);
  Run run(config, store, console, random);
  RunPhases(run);

  At(run, "closing the game files");
  const std::string warning = store.Commit();
  SetColour(run, 15);
  console.WriteLine("Done!");
  console.WriteLine("");
  // The month stands (status 0); the sysop should still hear that the disk may not have it,
  // or that the console (a closed pipe, a full device) lost what the run printed.
  console.Flush();
  if (!warning.empty()) {
    std::fprintf(stderr, "VDNIGHT warning: %s\n", ShownOnOneLine(warning).c_str());
  }
  if (console.WriteError() != 0) {
    std::fprintf(stderr,
                 "VDNIGHT warning: the console could not be written (%s); the month is resolved "
                 "and written\n",
                 std::strerror(console.WriteError()));
  }
  return kExitSuccess;
}

}  // namespace vd
