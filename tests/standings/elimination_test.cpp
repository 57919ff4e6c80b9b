// SPDX-License-Identifier: MIT
// Tests of elimination and message purging.
#include "standings/elimination.h"

#include <gtest/gtest.h>

#include "support/game_builder.h"

namespace vd::test {
namespace {

TEST(EliminateEmpires, MarksEveryEmpireWithoutASystemAndKeepsTheRest) {
  struct Case {
    const char* player;
    const char* name;
    bool ownsSystem;
    const char* playerAfter;
    const char* nameAfter;
  };
  const std::vector<Case> cases = {
      {"Alice", "Alpha", true, "Alice", "Alpha"},
      {"EMPTY", "", false, "Eliminated", "Eliminated"},  // a free slot is eliminated as well
      {"Bob", "Beta", false, "Eliminated", "Eliminated"},
      {"Eliminated", "Eliminated", false, "Eliminated", "Eliminated"},
      {"EMPTY", "", true, "EMPTY", ""},  // reclaimed but still holding a system
  };
  GameRun galaxy(static_cast<float>(cases.size()), 7);
  std::string expected;
  for (size_t i = 0; i < cases.size(); ++i) {
    Empire e = MakeEmpire(cases[i].player, cases[i].name);
    e.rating = 2.5f;
    e.score = 1234;
    e.preserved = 0xA5;
    galaxy.Put(static_cast<long>(i + 1), e);
    StoreField(e.playerName, cases[i].playerAfter);
    StoreField(e.empireName, cases[i].nameAfter);
    expected += e.Encode();
  }
  // Owners that match no empire, and the owning systems last, so a system past the first still
  // counts.
  const int16_t owners[] = {0, -1, 6, 32767, 0, 1, 5};
  for (long s = 1; s <= 7; ++s) galaxy.Put(s, MakePlanet(owners[s - 1]));

  EliminateEmpires(galaxy.Start());

  EXPECT_EQ(galaxy.File(kEmpireFile), expected);
  EXPECT_EQ(galaxy.console.Text(), "Checking for eliminated players\n");
}

TEST(EliminateEmpires, AnEmpireWithASystemIsNotRewritten) {
  // Empire 2 has no record in the file yet; owning a system, it gets none.
  GameRun galaxy(2, 2);
  galaxy.Put(1, MakeEmpire("Alice", "Alpha"));
  galaxy.Put(1, MakePlanet(2));
  galaxy.Put(2, MakePlanet(1));
  EliminateEmpires(galaxy.Start());
  EXPECT_EQ(galaxy.File(kEmpireFile), MakeEmpire("Alice", "Alpha").Encode());
}

TEST(EliminateEmpires, WithNoSystemsEveryEmpireIsEliminated) {
  GameRun galaxy(3, 0);
  galaxy.Put(1, MakePlanet(1));  // past NumSystems: not part of the galaxy
  EliminateEmpires(galaxy.Start());
  const Empire eliminated = MakeEmpire("Eliminated", "Eliminated");
  EXPECT_EQ(galaxy.File(kEmpireFile),
            eliminated.Encode() + eliminated.Encode() + eliminated.Encode());
}

TEST(EliminateEmpires, PurgesMessagesByTheRecipientsEmpireName) {
  struct Slot {
    int16_t to;
    bool freed;
    const char* why;
  };
  // Empires: 1 loses its last system now; 2 chose a name starting with "Eliminated "; 3 was
  // reclaimed (player EMPTY, blank empire name); 4's empire name starts with "EMPTY  "; 5 is
  // "EMPTYx"; 6 an ordinary empire.
  GameRun galaxy(6, 5);
  galaxy.Put(1, MakeEmpire("Ann", "Annexed"));
  galaxy.Put(2, MakeEmpire("Ben", "Eliminated Ones"));
  galaxy.Put(3, MakeEmpire("EMPTY", ""));
  galaxy.Put(4, MakeEmpire("Cat", "EMPTY  Quarter"));
  galaxy.Put(5, MakeEmpire("EMPTYx", "EMPTYx"));
  galaxy.Put(6, MakeEmpire("Dan", "Eliminatedx"));
  for (int16_t s = 1; s <= 5; ++s) galaxy.Put(s, MakePlanet(static_cast<int16_t>(s + 1)));
  const std::vector<Slot> slots = {
      {1, true, "eliminated in this run"},
      {2, true, "empire name begins with Eliminated and a blank"},
      {3, false, "reclaimed: only the player name says EMPTY"},
      {4, true, "empire name begins with EMPTY and two blanks"},
      {5, false, "EMPTY followed by a letter is a name"},
      {6, false, "Eliminated followed by a letter is a name"},
      {99, false, "past the last empire record: a zero record"},
      {1, true, "a second message to the same empire"},
  };
  std::string expected;
  for (size_t i = 0; i < slots.size(); ++i) {
    const Message m =
        MakeMessage(slots[i].to, "text " + std::to_string(i), static_cast<int16_t>(i + 10));
    galaxy.Put(static_cast<long>(i + 1), m);
    Message after = m;
    if (slots[i].freed) after.to = 0;
    expected += after.Encode();
  }
  // Slots past MessageSlots (60) are never examined.
  const Message beyond = MakeMessage(1, "beyond", 1);
  galaxy.Put(61, beyond);
  expected.resize(60 * Message::kLength, '\0');
  expected += beyond.Encode();

  EliminateEmpires(galaxy.Start());

  const std::string after = galaxy.File(kMessageFile);
  ASSERT_EQ(after.size(), expected.size());
  for (size_t i = 0; i < slots.size(); ++i) {
    SCOPED_TRACE(slots[i].why);
    EXPECT_EQ(after.substr(i * Message::kLength, Message::kLength),
              expected.substr(i * Message::kLength, Message::kLength));
  }
  EXPECT_EQ(after, expected);
}

TEST(EliminateEmpires, RewritesExactlyTheSlotsAddressedToSomeone) {
  // The last record of each file is cut short: only a rewrite makes it whole.
  struct Case {
    int16_t to;
    bool rewritten;
  };
  // A message to a live empire is written back as it was: whole.
  const std::vector<Case> cases = {{0, false}, {-4, false}, {2, true}, {1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.to);
    GameRun galaxy(2, 1);
    galaxy.Put(1, MakeEmpire("Ann", "Alpha"));
    galaxy.Put(2, MakeEmpire("Ben", "Beta"));
    galaxy.Put(1, MakePlanet(1));
    galaxy.Put(1, MakeMessage(2, "kept", 1));
    const std::string cut = MakeMessage(c.to, "cut short", 7).Encode().substr(0, 30);
    galaxy.PutFile(kMessageFile, MakeMessage(2, "kept", 1).Encode() + cut);
    EliminateEmpires(galaxy.Start());
    // Empire 2 owns nothing, so a message to it is freed when it is examined.
    Message first = MakeMessage(0, "kept", 1);
    std::string expected = first.Encode();
    if (c.rewritten) {
      Message second = Message::Decode(cut);
      if (c.to == 2) second.to = 0;
      expected += second.Encode();
    } else {
      expected += cut;
    }
    EXPECT_EQ(galaxy.File(kMessageFile), expected);
  }
}

TEST(EliminateEmpires, CreatesAMissingMessageFileEmpty) {
  GameRun galaxy(1, 1);
  galaxy.Put(1, MakePlanet(1));
  EliminateEmpires(galaxy.Start());
  EXPECT_EQ(galaxy.File(kMessageFile), "");
}

TEST(EliminateEmpires, FreedSlotsAreWhereTheNextMessageGoes) {
  GameRun galaxy(1, 0);
  galaxy.Put(1, MakeMessage(1, "old", 0));
  galaxy.Put(2, MakeMessage(1, "old too", 0));
  vd::Run& run = galaxy.Start();
  run.lowestFreeMessage = 3;  // as a message writer earlier in the run left it
  EliminateEmpires(run);
  EXPECT_EQ(run.lowestFreeMessage, 1);
}

}  // namespace
}  // namespace vd::test
