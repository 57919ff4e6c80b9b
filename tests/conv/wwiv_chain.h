// SPDX-License-Identifier: MIT
#pragma once

#include <map>
#include <string>
#include <vector>

namespace vd::test {

// A CHAIN.TXT as WWIV writes it for a caller, line by line (line n is [n - 1]).
inline std::vector<std::string> WwivChainLines() {
  return {
      "7",             // 1 user number
      "STARLORD",      // 2 alias
      "Jane Doe",      // 3 real name
      "",              // 4 call sign
      "34",            // 5 age
      "F",             // 6 sex
      "0",             // 7 gold
      "03/14/24",      // 8 last date on
      "80",            // 9 screen width
      "25",            // 10 screen lines
      "50",            // 11 security level
      "0",             // 12 co-sysop
      "0",             // 13 sysop
      "1",             // 14 ANSI
      "1",             // 15 remote
      "2710",          // 16 seconds left
      "/bbs/gfiles/",  // 17 gfiles directory
      "/bbs/data/",    // 18 data directory
      "031424.log",    // 19 log name
      "38400",         // 20 baud rate
      "1",             // 21 com port
      "Starport BBS",  // 22 system name
      "The Sysop",     // 23 sysop name
      "52140",         // 24 time logged on
      "420",           // 25 seconds on
      "1024",          // 26 uploaded K
      "12",            // 27 uploads
      "4096",          // 28 downloaded K
      "37",            // 29 downloads
      "8N1",           // 30 data bits, parity, stop bits
      "38400",         // 31 com speed
      "1",             // 32 node
  };
}

// The DOOR.SYS made from WwivChainLines(), line by line.
inline std::vector<std::string> WwivDoorSysLines() {
  return {
      "COM1:",     // 1 port
      "38400",     // 2 speed
      "8",         // 3 data bits
      "1",         // 4 node
      "N",         // 5
      "Y",         // 6
      "N",         // 7
      "N",         // 8
      "N",         // 9
      "Jane Doe",  // 10 real name
      "",          // 11
      "",          // 12
      "",          // 13
      "",          // 14
      "50",        // 15 security level
      "",          // 16
      "03/14/24",  // 17 last date on
      "2710",      // 18 seconds left
      " 45 ",      // 19 minutes left
      "GR",        // 20 graphics
      "25",        // 21 screen lines
      "N",         // 22
      "",          // 23
      "",          // 24
      "",          // 25
      "7",         // 26 user number
      "",          // 27
      "12",        // 28 uploads
      "37",        // 29 downloads
      "",          // 30
      "",          // 31
  };
}

// Lines joined with an end after each.
inline std::string JoinLines(const std::vector<std::string>& lines, const std::string& end) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + end;
  return bytes;
}

// The lines with some of them (by 1-based number) replaced.
inline std::vector<std::string> WithLines(std::vector<std::string> lines,
                                          const std::map<int, std::string>& changes) {
  for (const auto& [n, text] : changes) lines[static_cast<size_t>(n - 1)] = text;
  return lines;
}

}  // namespace vd::test
