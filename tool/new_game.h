#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace vd {

struct NewGameOptions {
  int systems = 60;
  int empires = 10;
  int players = 5;
  uint32_t seed = 1;
};

// The configuration file a new game gets, and the bulletin files it names (in the game
// directory, where vdnight runs).
inline constexpr const char* kConfigFile = "vorandia.cfg";
inline constexpr const char* kPlainBulletin = "vdbull.txt";
inline constexpr const char* kAnsiBulletin = "vdbull.ans";

// Every file of a new game, name and bytes, in the order they are written.
using GameFiles = std::vector<std::pair<std::string, std::string>>;
GameFiles MakeNewGame(const NewGameOptions& options);

// Names that mark a directory as holding a game already (compared ignoring letter case).
const std::vector<std::string>& GameFileNames();

// Creates `dir` (and missing parents) and writes the files. Refuses a directory that holds a
// game file in any letter case. On any failure nothing is left behind: files and directories
// it created are removed again. Throws std::runtime_error with the reason.
void CreateGame(const std::string& dir, const GameFiles& files);

}  // namespace vd
