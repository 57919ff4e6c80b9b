// SPDX-License-Identifier: MIT
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

namespace vd {

// The game's text functions; positions are 1-based, failures "Illegal function call".
std::string Left(std::string_view t, long k);
std::string Right(std::string_view t, long k);
std::string Mid(std::string_view t, long s);
std::string Mid(std::string_view t, long s, long k);
std::string Repeat(long k, int code);
std::string Repeat(long k, std::string_view t);
std::string CharOf(long code);
int CharCode(std::string_view t);
long Length(std::string_view t);
long Find(long s, std::string_view t, std::string_view p);

// Fixed-width text fields of records: always N bytes, blank-padded.
template <size_t N>
void StoreField(std::array<char, N>& field, std::string_view text) {
  const size_t n = text.size() < N ? text.size() : N;
  for (size_t i = 0; i < N; ++i) field[i] = i < n ? text[i] : ' ';
}

// The same for a text made of parts, one after another.
template <size_t N>
void StoreField(std::array<char, N>& field, std::initializer_list<std::string_view> parts) {
  size_t at = 0;
  for (const std::string_view part : parts) {
    const size_t n = part.size() < N - at ? part.size() : N - at;
    std::copy_n(part.data(), n, field.data() + at);
    at += n;
  }
  std::fill(field.begin() + static_cast<std::ptrdiff_t>(at), field.end(), ' ');
}

template <size_t N>
std::string FieldText(const std::array<char, N>& field) {
  return std::string(field.data(), N);
}

}  // namespace vd
