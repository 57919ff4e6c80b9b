// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/config.h"
#include "game/records.h"
#include "platform/fs.h"
#include "tool/game_copy.h"

namespace vd {

// A game directory as vdnight would find it, read without changing anything. File names are
// matched ignoring letter case, as vdnight does.
struct GameDir {
  std::string dir;

  // The configuration: where it was looked for, whether it is there, its bytes, and what vdnight
  // reads from it (or the failure text that would stop the run).
  std::string configName;  // as given or the default, for messages
  bool configFound = false;
  std::string configBytes;
  std::optional<Config> config;
  std::string configFailure;

  // Record counts vdnight walks (from the configuration when it reads, else from file sizes).
  bool countsFromConfig = false;
  long systems = 0;
  long empireCount = 0;
  long squadronSlots = 0;
  long messageSlots = 0;
  long empiresInFile = 0;  // whole or partial records the files hold
  long systemsInFile = 0;

  // Records 1..count (index 0 is record 1); records past a file's end read as zeros.
  std::vector<Empire> empires;
  std::vector<Planet> planets;
  std::vector<Squadron> squadrons;
  std::vector<Message> messages;
  GameDate date;

  // Which of the game's files exist, by their game name (kEmpireFile, ...).
  std::vector<std::string> missingFiles;

  bool interruptedRun = false;  // read as the roll-back of the next vdnight leaves it
  std::string rollbackFailure;  // why that roll-back cannot finish (vdnight's failure line)
  std::string journalNote;      // JournalNote of the copy
};

// Reads the records of a game copied into memory (see CopyGame). A missing configuration
// leaves `configFound` false.
// Which records LoadGame decodes: all of them, or the empires and systems only (squadrons and
// messages stay empty), for the commands that need no more and would otherwise build a million
// squadron records of the largest galaxy for nothing.
enum class GameRecords { kAll, kEmpiresAndSystems };
GameDir LoadGame(GameCopy& copy, GameRecords records = GameRecords::kAll);
// Only what the configuration says (the counts it gives, no records): for a configuration
// vdnight refuses, whose counts size nothing.
GameDir LoadConfiguration(GameCopy& copy);

// The host path of a game file in `dir`, letter case ignored; empty when it does not exist.
std::string FindInDir(Fs& fs, const std::string& dir, const std::string& name);

// How many records a loop "for n = 1 to bound" visits.
long LoopCount(double bound);

}  // namespace vd
