#pragma once

#include <string>
#include <vector>

#include "game/records.h"

namespace vd::test {

// A small game directory built record by record, for the cases a new galaxy never holds.
struct CraftedGame {
  std::string config;  // empty: no configuration file
  std::vector<Empire> empires;
  std::vector<Planet> planets;
  std::vector<Squadron> squadrons;
  std::vector<Message> messages;
  GameDate date;
  bool today = true;
  bool yesterday = true;

  // 4 systems, 2 empires (both active, one home system each), no squadron in flight.
  static CraftedGame Small();
  static std::string Config(const std::string& systems, const std::string& empires);

  void WriteTo(const std::string& dir) const;
};

}  // namespace vd::test
