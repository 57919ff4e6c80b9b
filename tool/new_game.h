// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/fs.h"

namespace vd {

// The squadrons a new galaxy starts with.
enum class Fleets {
  kStarter,  // three per player: two due in the first run, one a month or two later
  kQuiet,    // every slot of every player in flight, none due in the first run
  kBusy,     // every slot of every player in flight and due in the first run
};

struct NewGameOptions {
  int systems = 60;
  int empires = 10;
  int players = 5;
  uint32_t seed = 1;
  // kQuiet and kBusy fill the galaxy for timing: each squadron flies to a home system of
  // another player, and Message.Vda holds every slot, half of each player's taken.
  Fleets fleets = Fleets::kStarter;
  // With kQuiet or kBusy, the shape of a game under way instead: each squadron slot of a
  // player in flight with probability 1/2 independently, a random half of each player's
  // message slots taken, and each system that is no home owned by a random player with
  // probability 1/2, so what a month changes lies scattered over the files.
  bool scatter = false;
  // Every file name in upper case, as a DOS door writes them ("EMPIRE.VDA").
  bool dosNames = false;
};

// The squadron slots of each empire and the message slots of each empire.
inline constexpr int kSquadronsPerEmpire = 30;
inline constexpr int kMessagesPerEmpire = 10;

// The configuration file a new game gets, and the bulletin files it names (in the game
// directory, where vdnight runs).
inline constexpr const char* kConfigFile = "vorandia.cfg";
inline constexpr const char* kPlainBulletin = "vdbull.txt";
inline constexpr const char* kAnsiBulletin = "vdbull.ans";

// The name of the configuration file of a game made with `options`.
std::string ConfigFileName(const NewGameOptions& options);

// Every file of a new game, name and bytes, in the order they are written.
using GameFiles = std::vector<std::pair<std::string, std::string>>;
GameFiles MakeNewGame(const NewGameOptions& options);

// Names that mark a directory as holding a game already (compared ignoring letter case).
const std::vector<std::string>& GameFileNames();

// Creates `dir` (and missing parents), writes the files and flushes them, then the directories,
// to the disk. Refuses a directory that holds a game file in any letter case (std::runtime_error
// with the reason); a failing file operation throws its Failure ("Disk full", ...). On any
// failure nothing is left behind: files and directories it created are removed again.
void CreateGame(Fs& fs, const std::string& dir, const GameFiles& files);
// The same on the host's file system.
void CreateGame(const std::string& dir, const GameFiles& files);

}  // namespace vd
