#pragma once

#include <exception>
#include <string>

namespace vd {

// The one failure of both programs: the run-time error text ("File not found", ...) and the
// place in the program where it arose ("MoveSquadrons, slot 17"). Only main() catches it.
class Failure : public std::exception {
 public:
  explicit Failure(std::string text, std::string place = {});

  const std::string& Text() const { return text_; }
  const std::string& Place() const { return place_; }
  const char* what() const noexcept override { return text_.c_str(); }

 private:
  std::string text_;
  std::string place_;
};

// Throws the failure; the place is taken from `place` when it is given (may be null).
[[noreturn]] void Fail(const std::string& text, const std::string* place = nullptr);
[[noreturn]] void Fail(const std::string& text, const std::string& place);

}  // namespace vd
