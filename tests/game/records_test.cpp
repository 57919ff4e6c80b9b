// SPDX-License-Identifier: MIT
#include "game/records.h"

#include <gtest/gtest.h>

#include <string>

#include "text/text_functions.h"

namespace vd {
namespace {

// Bytes 0, 1, 2, ... so that every field's offset shows in its decoded value.
std::string Counting(int length) {
  std::string bytes;
  for (int i = 0; i < length; ++i) bytes.push_back(static_cast<char>(i * 7 + 3));
  return bytes;
}

int16_t I16At(const std::string& b, int at) {
  return static_cast<int16_t>(static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8);
}

int32_t I32At(const std::string& b, int at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(b[at + i]);
  return static_cast<int32_t>(v);
}

TEST(Records, EveryByteSurvivesDecodeAndEncode) {
  EXPECT_EQ(Empire::Decode(Counting(104)).Encode(), Counting(104));
  EXPECT_EQ(Planet::Decode(Counting(66)).Encode(), Counting(66));
  EXPECT_EQ(Squadron::Decode(Counting(20)).Encode(), Counting(20));
  EXPECT_EQ(GameDate::Decode(Counting(6)).Encode(), Counting(6));
  EXPECT_EQ(Message::Decode(Counting(84)).Encode(), Counting(84));
}

TEST(Records, EmpireFieldsSitAtTheirOffsets) {
  const std::string b = Counting(104);
  const Empire e = Empire::Decode(b);
  EXPECT_EQ(e.lastPlayed, I16At(b, 0));
  EXPECT_EQ(FieldText(e.playerName), b.substr(2, 32));
  EXPECT_EQ(FieldText(e.empireName), b.substr(34, 25));
  EXPECT_EQ(e.population, I32At(b, 63));
  EXPECT_EQ(e.systemCount, I16At(b, 67));
  EXPECT_EQ(e.dailyAllowance, I16At(b, 69));
  for (int c = 1; c <= 6; ++c) EXPECT_EQ(e.ships[c], I16At(b, 79 + 2 * (c - 1)));
  EXPECT_EQ(e.shortRangeCount, I16At(b, 91));
  EXPECT_EQ(e.midRangeCount, I16At(b, 93));
  EXPECT_EQ(e.longRangeCount, I16At(b, 95));
  EXPECT_EQ(e.assetTotal, I16At(b, 97));
  EXPECT_EQ(e.score, I32At(b, 99));
  EXPECT_EQ(e.preserved, static_cast<uint8_t>(b[103]));

  Empire f;
  f.rating = 1.5f;
  f.resource1 = 60;
  f.resource2 = -2;
  const std::string out = f.Encode();
  EXPECT_EQ(out.substr(59, 4), std::string("\x00\x00\xc0\x3f", 4));
  EXPECT_EQ(out.substr(71, 4), std::string("\x00\x00\x70\x42", 4));
  EXPECT_EQ(out.substr(75, 4), std::string("\x00\x00\x00\xc0", 4));
}

TEST(Records, PlanetSquadronDateAndMessageFieldsSitAtTheirOffsets) {
  const std::string p = Counting(66);
  const Planet planet = Planet::Decode(p);
  EXPECT_EQ(planet.owner, I16At(p, 24));
  EXPECT_EQ(planet.population, I32At(p, 26));
  EXPECT_EQ(planet.growthRate, I32At(p, 30));
  for (int c = 1; c <= 6; ++c) EXPECT_EQ(planet.ships[c], I16At(p, 46 + 2 * (c - 1)));
  EXPECT_EQ(planet.shortRange, I16At(p, 58));
  EXPECT_EQ(planet.midRange, I16At(p, 60));
  EXPECT_EQ(planet.longRange, I16At(p, 62));
  EXPECT_EQ(planet.assets, I16At(p, 64));
  Planet yields;
  yields.yield1 = 1;
  yields.yield2 = 2;
  yields.yieldFactor = 0.5f;
  EXPECT_EQ(yields.Encode().substr(34, 12),
            std::string("\x00\x00\x80\x3f\x00\x00\x00\x40\x00\x00\x00\x3f", 12));

  const std::string s = Counting(20);
  const Squadron squadron = Squadron::Decode(s);
  EXPECT_EQ(squadron.owner, I16At(s, 0));
  EXPECT_EQ(squadron.distance, I16At(s, 2));
  EXPECT_EQ(squadron.destination, I16At(s, 4));
  EXPECT_EQ(squadron.speed, I16At(s, 6));
  for (int c = 1; c <= 6; ++c) EXPECT_EQ(squadron.ships[c], I16At(s, 8 + 2 * (c - 1)));

  const GameDate date = GameDate::Decode(std::string("\x0c\x00\xff\xff\x01\x80", 6));
  EXPECT_EQ(date.month, 12);
  EXPECT_EQ(date.year, -1);
  EXPECT_EQ(date.monthsRun, -32767);

  const std::string m = Counting(84);
  const Message message = Message::Decode(m);
  EXPECT_EQ(message.from, I16At(m, 0));
  EXPECT_EQ(message.to, I16At(m, 2));
  EXPECT_EQ(FieldText(message.text), m.substr(4, 80));
}

TEST(Records, ShortBytesDecodeAsZeros) {
  const Empire e = Empire::Decode(std::string("\x05", 1));
  EXPECT_EQ(e.lastPlayed, 5);
  EXPECT_EQ(e.Encode(), std::string("\x05", 1) + std::string(103, '\0'));
}

TEST(Markers, FreeAndEliminatedTestsCompareExactBytes) {
  struct Case {
    std::string name;
    bool free;
    bool eliminated;
  };
  const Case cases[] = {
      {"EMPTY", true, false},       {"EMPTYX", false, false},    {"EMPTY X", false, false},
      {"empty", false, false},      {"Eliminated", false, true}, {"eliminated", false, false},
      {"EliminatedX", false, true}, {"", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::array<char, 32> field;
    StoreField(field, c.name);
    EXPECT_EQ(IsFreeSlot(field), c.free);
    EXPECT_EQ(IsEliminatedPlayer(field), c.eliminated);
  }
  std::array<char, 32> zeros{};
  EXPECT_FALSE(IsFreeSlot(zeros));
  EXPECT_FALSE(IsEliminatedPlayer(zeros));

  std::array<char, 25> empire;
  StoreField(empire, "Eliminated");
  EXPECT_TRUE(EmpireNameMarksEliminated(empire));
  StoreField(empire, "EliminatedX");
  EXPECT_FALSE(EmpireNameMarksEliminated(empire));
  StoreField(empire, "EMPTY");
  EXPECT_TRUE(EmpireNameMarksFree(empire));
  StoreField(empire, "EMPTYs");
  EXPECT_FALSE(EmpireNameMarksFree(empire));
}

}  // namespace
}  // namespace vd
