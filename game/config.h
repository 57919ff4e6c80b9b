// SPDX-License-Identifier: MIT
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

// The host path of the configuration the command tail names, with the failures above.
std::string ConfigPath(Fs& fs, const std::string& commandTail);

// Refuses at start-up what no run can do, before any game file is read: a count on line 6 or
// 7 above 32,767 is "Overflow" (no 16-bit owner, destination or record number reaches past
// it, and loops that long never end), and a bulletin (line 9 or 10) that is a game file, the
// configuration at `configPath` or the run's journal is "Bad file name". The bulletins and
// game files are named as the run in the current directory opens them.
void CheckConfigForRun(Fs& fs, const Config& config, const std::string& configPath);

// The same from the file's bytes.
Config ParseConfig(const std::string& bytes);

}  // namespace vd
