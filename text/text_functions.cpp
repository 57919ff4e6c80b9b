// SPDX-License-Identifier: MIT
// The game's text functions (Left, Right, Mid, ...).
#include "text/text_functions.h"

#include <algorithm>

#include "platform/failure.h"

namespace vd {

namespace {

[[noreturn]] void Illegal(const char* function) {
  Fail(FailureText::kIllegalFunctionCall, function);
}

// A count clipped to what a text can give.
size_t Clip(long k, size_t limit) {
  return static_cast<unsigned long>(k) < limit ? static_cast<size_t>(k) : limit;
}

}  // namespace

std::string Left(std::string_view t, long k) {
  if (k < 0) Illegal("Left");
  return std::string(t.substr(0, Clip(k, t.size())));
}

std::string Right(std::string_view t, long k) {
  if (k < 0) Illegal("Right");
  return std::string(t.substr(t.size() - Clip(k, t.size())));
}

std::string Mid(std::string_view t, long s) {
  if (s < 1) Illegal("Mid");
  const size_t start = Clip(s - 1, t.size());
  return std::string(t.substr(start));
}

std::string Mid(std::string_view t, long s, long k) {
  if (s < 1 || k < 0) Illegal("Mid");
  const size_t start = Clip(s - 1, t.size());
  return std::string(t.substr(start, Clip(k, t.size())));
}

std::string Repeat(long k, int code) {
  if (k < 0 || code < 0 || code > 255) Illegal("Repeat");
  return std::string(static_cast<size_t>(k), static_cast<char>(code));
}

std::string Repeat(long k, std::string_view t) {
  if (k < 0 || t.empty()) Illegal("Repeat");
  return std::string(static_cast<size_t>(k), t[0]);
}

std::string CharOf(long code) {
  if (code < 0 || code > 255) Illegal("CharOf");
  return std::string(1, static_cast<char>(code));
}

int CharCode(std::string_view t) {
  if (t.empty()) Illegal("CharCode");
  return static_cast<unsigned char>(t[0]);
}

long Length(std::string_view t) { return static_cast<long>(t.size()); }

long Find(long s, std::string_view t, std::string_view p) {
  if (s < 1) Illegal("Find");
  if (t.empty() || static_cast<unsigned long>(s) > t.size()) return 0;
  const size_t at = t.find(p, static_cast<size_t>(s - 1));
  return at == std::string_view::npos ? 0 : static_cast<long>(at) + 1;
}

}  // namespace vd
