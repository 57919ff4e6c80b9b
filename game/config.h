#pragma once

#include <cstdint>
#include <string>

#include "platform/fs.h"

namespace vd {

// The ten lines of the game's configuration file.
struct Config {
  float numSystems = 0;      // line 6
  float numEmpires = 0;      // line 7
  int16_t colourSwitch = 0;  // line 8: non-zero colours the console
  std::string plainName;     // line 9: plain-text bulletin, empty for none
  std::string ansiName;      // line 10: ANSI bulletin, empty for none
};

// Reads the configuration named by the command tail (leading blanks removed, letters turned
// into capitals). No name: "Bad file name or number"; a missing file: "File not found";
// fewer than ten lines: "Input past end of file".
Config ReadConfig(Fs& fs, const std::string& commandTail);

// The same from the file's bytes.
Config ParseConfig(const std::string& bytes);

}  // namespace vd
