// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace vd {

// The five record types of the game files, field for field. Encode/Decode are explicit
// little-endian at the fixed offsets, from one field table per type; every byte of a record is
// a field, so a decoded and re-encoded record is the same bytes.

struct Empire {
  static constexpr int kLength = 104;
  int16_t lastPlayed = 0;             // 0
  std::array<char, 32> playerName{};  // 2
  std::array<char, 25> empireName{};  // 34
  float rating = 0;                   // 59
  int32_t population = 0;             // 63
  int16_t systemCount = 0;            // 67
  int16_t dailyAllowance = 0;         // 69
  float resource1 = 0;                // 71
  float resource2 = 0;                // 75
  std::array<int16_t, 7> ships{};     // 79, classes 1..6 (index 0 unused)
  int16_t shortRangeCount = 0;        // 91
  int16_t midRangeCount = 0;          // 93
  int16_t longRangeCount = 0;         // 95
  int16_t assetTotal = 0;             // 97
  int32_t score = 0;                  // 99
  uint8_t preserved = 0;              // 103

  std::string Encode() const;
  void EncodeTo(char* out) const;             // kLength bytes
  bool SameBytes(const Empire& other) const;  // encodes to the same bytes
  static Empire Decode(const std::string& bytes);
  static Empire DecodeFrom(const char* bytes, size_t size);  // short: the rest reads as zero
  // `count` whole records, one after another.
  static void DecodeEach(const char* bytes, size_t count, Empire* out);
  static void EncodeEach(const Empire* records, size_t count, char* out);
};

struct Planet {
  static constexpr int kLength = 66;
  std::array<char, 24> preserved{};  // 0
  int16_t owner = 0;                 // 24
  int32_t population = 0;            // 26
  int32_t growthRate = 0;            // 30
  float yield1 = 0;                  // 34
  float yield2 = 0;                  // 38
  float yieldFactor = 0;             // 42
  std::array<int16_t, 7> ships{};    // 46, classes 1..6 (index 0 unused)
  int16_t shortRange = 0;            // 58
  int16_t midRange = 0;              // 60
  int16_t longRange = 0;             // 62
  int16_t assets = 0;                // 64

  std::string Encode() const;
  void EncodeTo(char* out) const;             // kLength bytes
  bool SameBytes(const Planet& other) const;  // encodes to the same bytes
  static Planet Decode(const std::string& bytes);
  static Planet DecodeFrom(const char* bytes, size_t size);  // short: the rest reads as zero
  // `count` whole records, one after another.
  static void DecodeEach(const char* bytes, size_t count, Planet* out);
  static void EncodeEach(const Planet* records, size_t count, char* out);
};

struct Squadron {
  static constexpr int kLength = 20;
  int16_t owner = 0;               // 0
  int16_t distance = 0;            // 2
  int16_t destination = 0;         // 4
  int16_t speed = 0;               // 6
  std::array<int16_t, 7> ships{};  // 8, classes 1..6 (index 0 unused)

  std::string Encode() const;
  void EncodeTo(char* out) const;               // kLength bytes
  bool SameBytes(const Squadron& other) const;  // encodes to the same bytes
  static Squadron Decode(const std::string& bytes);
  static Squadron DecodeFrom(const char* bytes, size_t size);  // short: the rest reads as zero
  // `count` whole records, one after another.
  static void DecodeEach(const char* bytes, size_t count, Squadron* out);
  static void EncodeEach(const Squadron* records, size_t count, char* out);
};

struct GameDate {
  static constexpr int kLength = 6;
  int16_t month = 0;
  int16_t year = 0;
  int16_t monthsRun = 0;

  std::string Encode() const;
  void EncodeTo(char* out) const;               // kLength bytes
  bool SameBytes(const GameDate& other) const;  // encodes to the same bytes
  static GameDate Decode(const std::string& bytes);
  static GameDate DecodeFrom(const char* bytes, size_t size);  // short: the rest reads as zero
  // `count` whole records, one after another.
  static void DecodeEach(const char* bytes, size_t count, GameDate* out);
  static void EncodeEach(const GameDate* records, size_t count, char* out);
};

struct Message {
  static constexpr int kLength = 84;
  int16_t from = 0;
  int16_t to = 0;
  std::array<char, 80> text{};

  std::string Encode() const;
  void EncodeTo(char* out) const;              // kLength bytes
  bool SameBytes(const Message& other) const;  // encodes to the same bytes
  static Message Decode(const std::string& bytes);
  static Message DecodeFrom(const char* bytes, size_t size);  // short: the rest reads as zero
  // `count` whole records, one after another.
  static void DecodeEach(const char* bytes, size_t count, Message* out);
  static void EncodeEach(const Message* records, size_t count, char* out);
};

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
