// SPDX-License-Identifier: MIT
#include "game/records.h"

#include <cstring>

#include "game/record_layout.h"

namespace vd {

namespace {

using layout::Field;
using layout::Ships;

// Each record type's fields, at their offsets.
constexpr auto kEmpireFields = std::make_tuple(
    Field<Empire, int16_t>{0, &Empire::lastPlayed},
    Field<Empire, std::array<char, 32>>{2, &Empire::playerName},
    Field<Empire, std::array<char, 25>>{34, &Empire::empireName},
    Field<Empire, float>{59, &Empire::rating}, Field<Empire, int32_t>{63, &Empire::population},
    Field<Empire, int16_t>{67, &Empire::systemCount},
    Field<Empire, int16_t>{69, &Empire::dailyAllowance},
    Field<Empire, float>{71, &Empire::resource1}, Field<Empire, float>{75, &Empire::resource2},
    Field<Empire, Ships>{79, &Empire::ships}, Field<Empire, int16_t>{91, &Empire::shortRangeCount},
    Field<Empire, int16_t>{93, &Empire::midRangeCount},
    Field<Empire, int16_t>{95, &Empire::longRangeCount},
    Field<Empire, int16_t>{97, &Empire::assetTotal}, Field<Empire, int32_t>{99, &Empire::score},
    Field<Empire, uint8_t>{103, &Empire::preserved});

constexpr auto kPlanetFields = std::make_tuple(
    Field<Planet, std::array<char, 24>>{0, &Planet::preserved},
    Field<Planet, int16_t>{24, &Planet::owner}, Field<Planet, int32_t>{26, &Planet::population},
    Field<Planet, int32_t>{30, &Planet::growthRate}, Field<Planet, float>{34, &Planet::yield1},
    Field<Planet, float>{38, &Planet::yield2}, Field<Planet, float>{42, &Planet::yieldFactor},
    Field<Planet, Ships>{46, &Planet::ships}, Field<Planet, int16_t>{58, &Planet::shortRange},
    Field<Planet, int16_t>{60, &Planet::midRange}, Field<Planet, int16_t>{62, &Planet::longRange},
    Field<Planet, int16_t>{64, &Planet::assets});

constexpr auto kSquadronFields = std::make_tuple(
    Field<Squadron, int16_t>{0, &Squadron::owner}, Field<Squadron, int16_t>{2, &Squadron::distance},
    Field<Squadron, int16_t>{4, &Squadron::destination},
    Field<Squadron, int16_t>{6, &Squadron::speed}, Field<Squadron, Ships>{8, &Squadron::ships});

constexpr auto kDateFields = std::make_tuple(Field<GameDate, int16_t>{0, &GameDate::month},
                                             Field<GameDate, int16_t>{2, &GameDate::year},
                                             Field<GameDate, int16_t>{4, &GameDate::monthsRun});

constexpr auto kMessageFields = std::make_tuple(
    Field<Message, int16_t>{0, &Message::from}, Field<Message, int16_t>{2, &Message::to},
    Field<Message, std::array<char, 80>>{4, &Message::text});

static_assert(layout::CoversExactly(kEmpireFields, Empire::kLength));
static_assert(layout::CoversExactly(kPlanetFields, Planet::kLength));
static_assert(layout::CoversExactly(kSquadronFields, Squadron::kLength));
static_assert(layout::CoversExactly(kDateFields, GameDate::kLength));
static_assert(layout::CoversExactly(kMessageFields, Message::kLength));

template <class R, class Layout>
std::string EncodeRecord(const Layout& fields, const R& record) {
  std::string bytes(static_cast<size_t>(R::kLength), '\0');
  layout::EncodeFields(fields, record, bytes.data());
  return bytes;
}

// Bytes past the end of a short record read as zero.
template <class R, class Layout>
R DecodeRecord(const Layout& fields, const char* bytes, size_t size) {
  R record;
  if (size >= static_cast<size_t>(R::kLength)) {
    layout::DecodeFields(fields, record, bytes);
  } else {
    std::array<char, R::kLength> full{};
    // No bytes at all may come as a null pointer, which memcpy may not be given.
    if (size > 0) std::memcpy(full.data(), bytes, size);
    layout::DecodeFields(fields, record, full.data());
  }
  return record;
}

template <size_t N>
bool StartsWith(const std::array<char, N>& field, const char* prefix) {
  const size_t n = std::strlen(prefix);
  return n <= N && std::memcmp(field.data(), prefix, n) == 0;
}

}  // namespace

#define VD_RECORD_CODEC(Type, fields)                                                \
  std::string Type::Encode() const { return EncodeRecord(fields, *this); }           \
  void Type::EncodeTo(char* out) const { layout::EncodeFields(fields, *this, out); } \
  bool Type::SameBytes(const Type& other) const {                                    \
    return layout::SameFields(fields, *this, other);                                 \
  }                                                                                  \
  Type Type::Decode(const std::string& bytes) {                                      \
    return DecodeRecord<Type>(fields, bytes.data(), bytes.size());                   \
  }                                                                                  \
  Type Type::DecodeFrom(const char* bytes, size_t size) {                            \
    return DecodeRecord<Type>(fields, bytes, size);                                  \
  }                                                                                  \
  void Type::DecodeEach(const char* bytes, size_t count, Type* out) {                \
    for (size_t i = 0; i < count; ++i) {                                             \
      layout::DecodeFields(fields, out[i], bytes + i * Type::kLength);               \
    }                                                                                \
  }                                                                                  \
  void Type::EncodeEach(const Type* records, size_t count, char* out) {              \
    for (size_t i = 0; i < count; ++i) {                                             \
      layout::EncodeFields(fields, records[i], out + i * Type::kLength);             \
    }                                                                                \
  }

VD_RECORD_CODEC(Empire, kEmpireFields)
VD_RECORD_CODEC(Planet, kPlanetFields)
VD_RECORD_CODEC(Squadron, kSquadronFields)
VD_RECORD_CODEC(GameDate, kDateFields)
VD_RECORD_CODEC(Message, kMessageFields)

#undef VD_RECORD_CODEC

bool IsFreeSlot(const std::array<char, 32>& playerName) {
  return StartsWith(playerName, "EMPTY  ");
}

bool IsEliminatedPlayer(const std::array<char, 32>& playerName) {
  return StartsWith(playerName, "Eliminated");
}

bool EmpireNameMarksEliminated(const std::array<char, 25>& empireName) {
  return StartsWith(empireName, "Eliminated ");
}

bool EmpireNameMarksFree(const std::array<char, 25>& empireName) {
  return StartsWith(empireName, "EMPTY  ");
}

}  // namespace vd
