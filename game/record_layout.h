// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <tuple>

namespace vd::layout {

// One field of a record: where it sits in the record's bytes and which member holds it. A
// record type's layout is one tuple of these, read by both the encoder and the decoder.
template <class R, class T>
struct Field {
  size_t at;
  T R::*member;
};

// Ship counts are stored for classes 1..6; index 0 of the array is not part of the record.
using Ships = std::array<int16_t, 7>;

template <class T>
struct Wire;

template <>
struct Wire<int16_t> {
  static constexpr size_t kSize = 2;
};
template <>
struct Wire<int32_t> {
  static constexpr size_t kSize = 4;
};
template <>
struct Wire<float> {
  static constexpr size_t kSize = 4;
};
template <>
struct Wire<uint8_t> {
  static constexpr size_t kSize = 1;
};
template <size_t N>
struct Wire<std::array<char, N>> {
  static constexpr size_t kSize = N;
};
template <>
struct Wire<Ships> {
  static constexpr size_t kSize = 12;
};

// Little-endian whatever the host. On a little-endian host a field is one store: byte by byte,
// the compiler cannot merge the stores, since `out` may alias the record they are read from.
inline void PutUnsigned(char* out, uint32_t v, int n) {
  if constexpr (std::endian::native == std::endian::little) {
    if (n == 2) {
      const uint16_t half = static_cast<uint16_t>(v);
      std::memcpy(out, &half, 2);
      return;
    }
    if (n == 4) {
      std::memcpy(out, &v, 4);
      return;
    }
  }
  for (int i = 0; i < n; ++i) out[i] = static_cast<char>(v >> (8 * i));
}

inline uint32_t GetUnsigned(const char* in, int n) {
  uint32_t v = 0;
  for (int i = 0; i < n; ++i) v |= static_cast<uint32_t>(static_cast<uint8_t>(in[i])) << (8 * i);
  return v;
}

inline void Put(char* out, int16_t v) { PutUnsigned(out, static_cast<uint16_t>(v), 2); }
inline void Put(char* out, int32_t v) { PutUnsigned(out, static_cast<uint32_t>(v), 4); }
inline void Put(char* out, float v) {
  uint32_t bits;
  std::memcpy(&bits, &v, 4);
  PutUnsigned(out, bits, 4);
}
inline void Put(char* out, uint8_t v) { out[0] = static_cast<char>(v); }
template <size_t N>
void Put(char* out, const std::array<char, N>& v) {
  std::memcpy(out, v.data(), N);
}
inline void Put(char* out, const Ships& ships) {
  for (size_t c = 1; c <= 6; ++c) Put(out + 2 * (c - 1), ships[c]);
}

inline void Get(const char* in, int16_t& v) { v = static_cast<int16_t>(GetUnsigned(in, 2)); }
inline void Get(const char* in, int32_t& v) { v = static_cast<int32_t>(GetUnsigned(in, 4)); }
inline void Get(const char* in, float& v) {
  const uint32_t bits = GetUnsigned(in, 4);
  std::memcpy(&v, &bits, 4);
}
inline void Get(const char* in, uint8_t& v) { v = static_cast<uint8_t>(in[0]); }
template <size_t N>
void Get(const char* in, std::array<char, N>& v) {
  std::memcpy(v.data(), in, N);
}
inline void Get(const char* in, Ships& ships) {
  ships[0] = 0;
  for (size_t c = 1; c <= 6; ++c) Get(in + 2 * (c - 1), ships[c]);
}

// Writes every field of `record` into `out` (the record's length in bytes).
template <class R, class Layout>
void EncodeFields(const Layout& fields, const R& record, char* out) {
  std::apply([&](const auto&... f) { (Put(out + f.at, record.*(f.member)), ...); }, fields);
}

// Reads every field from `in` (the record's length in bytes).
template <class R, class Layout>
void DecodeFields(const Layout& fields, R& record, const char* in) {
  std::apply([&](const auto&... f) { (Get(in + f.at, record.*(f.member)), ...); }, fields);
}

// Whether two values of a field encode to the same bytes: reals bit for bit, ship counts of
// classes 1..6 only.
inline bool Same(int16_t a, int16_t b) { return a == b; }
inline bool Same(int32_t a, int32_t b) { return a == b; }
inline bool Same(uint8_t a, uint8_t b) { return a == b; }
inline bool Same(float a, float b) {
  uint32_t x;
  uint32_t y;
  std::memcpy(&x, &a, 4);
  std::memcpy(&y, &b, 4);
  return x == y;
}
template <size_t N>
bool Same(const std::array<char, N>& a, const std::array<char, N>& b) {
  return std::memcmp(a.data(), b.data(), N) == 0;
}
inline bool Same(const Ships& a, const Ships& b) {
  for (size_t c = 1; c <= 6; ++c) {
    if (a[c] != b[c]) return false;
  }
  return true;
}

// Whether two records encode to the same bytes.
template <class R, class Layout>
bool SameFields(const Layout& fields, const R& a, const R& b) {
  return std::apply([&](const auto&... f) { return (Same(a.*(f.member), b.*(f.member)) && ...); },
                    fields);
}

template <class R, class T>
constexpr size_t FieldSize(const Field<R, T>&) {
  return Wire<T>::kSize;
}

// The fields placed one after another from byte 0, each where the one before it ends.
template <class Layout>
constexpr Layout Placed(Layout fields) {
  size_t at = 0;
  std::apply([&](auto&... f) { ((f.at = at, at += FieldSize(f)), ...); }, fields);
  return fields;
}

// True when the fields follow each other without gap or overlap and end at `length`, so every
// byte of a record belongs to exactly one field.
template <class Layout>
constexpr bool CoversExactly(const Layout& fields, size_t length) {
  size_t end = 0;
  bool contiguous = true;
  std::apply(
      [&](const auto&... f) {
        ((contiguous = contiguous && f.at == end, end = f.at + FieldSize(f)), ...);
      },
      fields);
  return contiguous && end == length;
}

}  // namespace vd::layout
