// SPDX-License-Identifier: MIT
// Tests of telling a game directory from one without a game.
#include "game/game_presence.h"

#include <gtest/gtest.h>

#include "platform/memory_fs.h"

namespace vd {
namespace {

TEST(GamePresence, AnyRecordFileInAnyLetterCaseIsAGame) {
  struct Case {
    std::vector<std::string> entries;
    bool game;
  };
  const std::vector<Case> cases = {
      {{}, false},
      {{"vorandia.cfg", "Date.Vda", "Message.Vda", "Today.Vda", "Yesterdy.Vda"}, false},
      {{"Empire.vda.bak", "Planet", "xSquadron.vda", "vdnight.journal"}, false},
      {{"Empire.vda"}, true},
      {{"notes.txt", "PLANET.VDA"}, true},
      {{"squadron.VDA"}, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HoldsGame(c.entries), c.game) << testing::PrintToString(c.entries);
  }
}

TEST(GamePresence, LooksInTheDirectoryGiven) {
  MemoryFs fs;
  fs.AddDirectory("game");
  fs.AddFile("game/vorandia.cfg", "");
  fs.AddFile("Empire.vda", "");
  EXPECT_FALSE(HoldsGame(fs, "game"));
  fs.AddFile("game/EMPIRE.VDA", "");
  EXPECT_TRUE(HoldsGame(fs, "game"));
}

}  // namespace
}  // namespace vd
