// SPDX-License-Identifier: MIT
// Tests of the news and message writers.
#include "game/news.h"

#include <gtest/gtest.h>

#include <cmath>

#include "game/game_fixture.h"
#include "text/text_functions.h"

namespace vd {
namespace {

Message Stored(int16_t from, int16_t to, const std::string& text) {
  Message m;
  m.from = from;
  m.to = to;
  StoreField(m.text, text);
  return m;
}

std::string Slots(std::initializer_list<int16_t> recipients) {
  std::string bytes;
  for (const int16_t to : recipients) bytes += Stored(9, to, "old").Encode();
  return bytes;
}

TEST(AddNews, AppendsLinesAndCreatesAMissingFile) {
  test::GameFixture game;
  vd::Run& run = game.Start(1, 1);
  AddNews(run, "first");
  AddNews(run, "");
  EXPECT_EQ(game.Committed("Today.Vda"), "first\r\n\r\n");
}

TEST(SendMessage, TextIsCutOrPaddedToEightyBytes) {
  test::GameFixture game;
  vd::Run& run = game.Start(1, 1);
  const std::string eighty(80, 'x');
  SendMessage(run, 0, 1, eighty);
  SendMessage(run, 0, 1, eighty + "y");
  SendMessage(run, 2, 1, "");
  const std::string file = game.Committed("Message.Vda");
  ASSERT_EQ(file.size(), 3u * 84);
  EXPECT_EQ(file.substr(0, 84), Stored(0, 1, eighty).Encode());
  EXPECT_EQ(file.substr(84, 84), Stored(0, 1, eighty).Encode());
  EXPECT_EQ(file.substr(168, 84), Stored(2, 1, std::string(80, ' ')).Encode());
}

// A text of parts is stored as the parts joined: cut at 80 bytes within a part, padded after.
TEST(SendMessage, TextOfPartsIsCutOrPaddedAsTheJoinedText) {
  test::GameFixture game;
  vd::Run& run = game.Start(1, 1);
  const std::string fifty(50, 'x');
  SendMessage(run, 0, 1, {fifty, "", std::string(50, 'y'), "z"});
  SendMessage(run, 0, 1, {" You captured system #", " 17"});
  AddNews(run, {" @X0C", "name", " was defeated"});
  const std::string file = game.Committed("Message.Vda");
  ASSERT_EQ(file.size(), 2u * 84);
  EXPECT_EQ(file.substr(0, 84), Stored(0, 1, fifty + std::string(30, 'y')).Encode());
  EXPECT_EQ(file.substr(84, 84), Stored(0, 1, " You captured system # 17").Encode());
  EXPECT_EQ(game.Committed("Today.Vda"), " @X0Cname was defeated\r\n");
}

// Sender and recipient are stored into 16-bit fields as the game rounds: nearest, halves to
// even, and "Overflow" for what the field cannot hold.
TEST(SendMessage, StoresSenderAndRecipientRoundedOrFails) {
  struct Case {
    float from;
    float to;
    int16_t storedFrom;
    int16_t storedTo;
  };
  const Case stored[] = {
      {0, 1, 0, 1},
      {2.5f, 3.5f, 2, 4},
      {-0.5f, 1.5f, 0, 2},
      {-32768, 32767, -32768, 32767},
      {-32768.4f, 32767.4f, -32768, 32767},
  };
  for (const Case& c : stored) {
    test::GameFixture game;
    vd::Run& run = game.Start(1, 1);
    SendMessage(run, c.from, c.to, "m");
    const Message m = Message::Decode(game.Committed("Message.Vda").substr(0, 84));
    EXPECT_EQ(m.from, c.storedFrom) << c.from;
    EXPECT_EQ(m.to, c.storedTo) << c.to;
  }
  for (const float bad : {32767.5f, -32768.6f, 1e9f, NAN}) {
    test::GameFixture game;
    vd::Run& run = game.Start(1, 1);
    try {
      SendMessage(run, 0, bad, "m");
      ADD_FAILURE() << bad << " was stored";
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.Text(), "Overflow") << bad;
    }
  }
}

TEST(SendMessage, TakesTheLowestFreeSlot) {
  struct Case {
    const char* what;
    std::string before;
    float slots;
    int expectedSlot;  // 0: dropped
  };
  const Case cases[] = {
      {"gap in the middle", Slots({3, 0, 4, 0}), 10, 2},
      {"full short file grows by one", Slots({1, 2, 3}), 10, 4},
      {"negative recipient is taken", Slots({-1, 0}), 10, 2},
      {"all slots taken", Slots({1, 2}), 2, 0},
      {"free slot beyond the slot count", Slots({1, 2, 0}), 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::GameFixture game;
    game.fs.AddFile("Message.Vda", c.before);
    vd::Run& run = game.Start(1, c.slots / 10);
    SendMessage(run, 0, 5, "new");
    std::string expected = c.before;
    if (c.expectedSlot > 0) {
      const size_t at = static_cast<size_t>(c.expectedSlot - 1) * 84;
      if (expected.size() < at + 84) expected.resize(at + 84, '\0');
      expected.replace(at, 84, Stored(0, 5, "new").Encode());
    }
    EXPECT_EQ(game.Committed("Message.Vda"), expected);
  }
}

TEST(SendMessage, SlotFreedLaterIsFoundAgainAndRecipientZeroIsOverwritten) {
  test::GameFixture game;
  game.fs.AddFile("Message.Vda", Slots({1, 1, 1}));
  vd::Run& run = game.Start(1, 1);
  SendMessage(run, 0, 0, "to nobody");  // slot 4, still free
  SendMessage(run, 0, 2, "second");     // replaces it
  ReadMessage(run, 2);
  run.message.to = 0;  // the purge frees slot 2
  WriteMessage(run, 2);
  SendMessage(run, 0, 3, "third");
  const std::string file = game.Committed("Message.Vda");
  EXPECT_EQ(file.substr(84, 84), Stored(0, 3, "third").Encode());
  EXPECT_EQ(file.substr(252, 84), Stored(0, 2, "second").Encode());
  EXPECT_EQ(file.size(), 4u * 84);
}

}  // namespace
}  // namespace vd
