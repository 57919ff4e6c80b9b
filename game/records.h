// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace vd {

// The five record types of the game files. Each type's fields are listed once, in the order of
// their bytes: the list declares the struct's members and is the layout Encode and Decode
// follow, explicit little-endian, each field right after the one before it (record_layout.h).
// Every byte of a record is a field, so a decoded and re-encoded record is the same bytes.

// A text field: its bytes as stored, blank-padded as the door writes them.
template <size_t N>
using Chars = std::array<char, N>;
// Ship counts of classes 1..6; index 0 is not part of the record.
using ShipCounts = std::array<int16_t, 7>;

#define VD_EMPIRE_FIELDS(FIELD, R)   \
  FIELD(R, int16_t, lastPlayed)      \
  FIELD(R, Chars<32>, playerName)    \
  FIELD(R, Chars<25>, empireName)    \
  FIELD(R, float, rating)            \
  FIELD(R, int32_t, population)      \
  FIELD(R, int16_t, systemCount)     \
  FIELD(R, int16_t, dailyAllowance)  \
  FIELD(R, float, resource1)         \
  FIELD(R, float, resource2)         \
  FIELD(R, ShipCounts, ships)        \
  FIELD(R, int16_t, shortRangeCount) \
  FIELD(R, int16_t, midRangeCount)   \
  FIELD(R, int16_t, longRangeCount)  \
  FIELD(R, int16_t, assetTotal)      \
  FIELD(R, int32_t, score)           \
  FIELD(R, uint8_t, preserved)

#define VD_PLANET_FIELDS(FIELD, R) \
  FIELD(R, Chars<24>, preserved)   \
  FIELD(R, int16_t, owner)         \
  FIELD(R, int32_t, population)    \
  FIELD(R, int32_t, growthRate)    \
  FIELD(R, float, yield1)          \
  FIELD(R, float, yield2)          \
  FIELD(R, float, yieldFactor)     \
  FIELD(R, ShipCounts, ships)      \
  FIELD(R, int16_t, shortRange)    \
  FIELD(R, int16_t, midRange)      \
  FIELD(R, int16_t, longRange)     \
  FIELD(R, int16_t, assets)

#define VD_SQUADRON_FIELDS(FIELD, R) \
  FIELD(R, int16_t, owner)           \
  FIELD(R, int16_t, distance)        \
  FIELD(R, int16_t, destination)     \
  FIELD(R, int16_t, speed)           \
  FIELD(R, ShipCounts, ships)

#define VD_DATE_FIELDS(FIELD, R) \
  FIELD(R, int16_t, month)       \
  FIELD(R, int16_t, year)        \
  FIELD(R, int16_t, monthsRun)

#define VD_MESSAGE_FIELDS(FIELD, R) \
  FIELD(R, int16_t, from)           \
  FIELD(R, int16_t, to)             \
  FIELD(R, Chars<80>, text)

// A field as a member, zero until set.
#define VD_RECORD_MEMBER(R, type, name) type name{};

// What every record type does with its bytes (kLength of them, little-endian, the layout above).
// SameBytes: the two encode to the same bytes. DecodeFrom: a short record's missing bytes read
// as zero. The Each forms take `count` whole records, one after another.
#define VD_RECORD_CODEC(R)                                         \
  std::string Encode() const;                                      \
  void EncodeTo(char* out) const;                                  \
  bool SameBytes(const R& other) const;                            \
  static R Decode(const std::string& bytes);                       \
  static R DecodeFrom(const char* bytes, size_t size);             \
  static void DecodeEach(const char* bytes, size_t count, R* out); \
  static void EncodeEach(const R* records, size_t count, char* out);

struct Empire {
  static constexpr int kLength = 104;
  VD_EMPIRE_FIELDS(VD_RECORD_MEMBER, Empire)

  VD_RECORD_CODEC(Empire)
};

struct Planet {
  static constexpr int kLength = 66;
  VD_PLANET_FIELDS(VD_RECORD_MEMBER, Planet)

  VD_RECORD_CODEC(Planet)
};

struct Squadron {
  static constexpr int kLength = 20;
  VD_SQUADRON_FIELDS(VD_RECORD_MEMBER, Squadron)

  VD_RECORD_CODEC(Squadron)
};

struct GameDate {
  static constexpr int kLength = 6;
  VD_DATE_FIELDS(VD_RECORD_MEMBER, GameDate)

  VD_RECORD_CODEC(GameDate)
};

struct Message {
  static constexpr int kLength = 84;
  VD_MESSAGE_FIELDS(VD_RECORD_MEMBER, Message)

  VD_RECORD_CODEC(Message)
};

#undef VD_RECORD_MEMBER
#undef VD_RECORD_CODEC

// File names of the game, as the door writes them.
inline constexpr const char* kEmpireFile = "Empire.vda";
inline constexpr const char* kPlanetFile = "Planet.vda";
inline constexpr const char* kSquadronFile = "Squadron.vda";
inline constexpr const char* kDateFile = "Date.Vda";
inline constexpr const char* kMessageFile = "Message.Vda";
inline constexpr const char* kTodayFile = "Today.Vda";
inline constexpr const char* kYesterdayFile = "Yesterdy.Vda";

// Markers.
// A free empire slot: the player name starts with "EMPTY" and two blanks.
bool IsFreeSlot(const std::array<char, 32>& playerName);
// The standings' test for an eliminated empire: the player name starts with "Eliminated".
bool IsEliminatedPlayer(const std::array<char, 32>& playerName);
// The message purge's tests look at the empire name: "Eliminated " and "EMPTY  ".
bool EmpireNameMarksEliminated(const std::array<char, 25>& empireName);
bool EmpireNameMarksFree(const std::array<char, 25>& empireName);

}  // namespace vd
