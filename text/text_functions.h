// SPDX-License-Identifier: MIT
#pragma once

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

// The parts one after another, then `tail`, made in one piece and held in place when it fits
// (a battle's lines do): the lines of a busy month are many, and none takes a heap allocation.
class JoinedText {
 public:
  explicit JoinedText(std::initializer_list<std::string_view> parts, std::string_view tail = {});
  JoinedText(const JoinedText&) = delete;
  JoinedText& operator=(const JoinedText&) = delete;

  std::string_view View() const { return {data_, size_}; }

 private:
  std::array<char, 256> inPlace_;
  std::string longer_;
  const char* data_ = nullptr;
  size_t size_ = 0;
};

// Fixed-width text fields of records: always N bytes, blank-padded.
template <size_t N>
void StoreField(std::array<char, N>& field, std::string_view text) {
  const size_t n = text.size() < N ? text.size() : N;
  for (size_t i = 0; i < N; ++i) field[i] = i < n ? text[i] : ' ';
}

template <size_t N>
std::string FieldText(const std::array<char, N>& field) {
  return std::string(field.data(), N);
}

}  // namespace vd
