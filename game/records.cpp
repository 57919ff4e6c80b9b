// SPDX-License-Identifier: MIT
#include "game/records.h"

#include <cstring>

#include "game/record_layout.h"

namespace vd {

namespace {

// Each record type's layout: its fields from the list in records.h, placed one after another.
#define VD_LAYOUT_FIELD(R, type, name) , std::make_tuple(layout::Field<R, type>{0, &R::name})

constexpr auto kEmpireFields =
    layout::Placed(std::tuple_cat(std::tuple<>() VD_EMPIRE_FIELDS(VD_LAYOUT_FIELD, Empire)));
constexpr auto kPlanetFields =
    layout::Placed(std::tuple_cat(std::tuple<>() VD_PLANET_FIELDS(VD_LAYOUT_FIELD, Planet)));
constexpr auto kSquadronFields =
    layout::Placed(std::tuple_cat(std::tuple<>() VD_SQUADRON_FIELDS(VD_LAYOUT_FIELD, Squadron)));
constexpr auto kDateFields =
    layout::Placed(std::tuple_cat(std::tuple<>() VD_DATE_FIELDS(VD_LAYOUT_FIELD, GameDate)));
constexpr auto kMessageFields =
    layout::Placed(std::tuple_cat(std::tuple<>() VD_MESSAGE_FIELDS(VD_LAYOUT_FIELD, Message)));

#undef VD_LAYOUT_FIELD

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

#define VD_RECORD_CODEC_OF(Type, fields)                                             \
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

VD_RECORD_CODEC_OF(Empire, kEmpireFields)
VD_RECORD_CODEC_OF(Planet, kPlanetFields)
VD_RECORD_CODEC_OF(Squadron, kSquadronFields)
VD_RECORD_CODEC_OF(GameDate, kDateFields)
VD_RECORD_CODEC_OF(Message, kMessageFields)

#undef VD_RECORD_CODEC_OF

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
