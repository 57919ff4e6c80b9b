#pragma once

#include <string>
#include <string_view>

namespace vd {

// Where the run is, for the failure line: "Phase" or "Phase, what n". A phase names every
// record it walks, so the parts are only noted as they come and the line is spelled out when
// a failure (or a caller) asks for it.
class Place {
 public:
  // "Phase".
  void Set(std::string_view phase);
  // "Phase, what n". While the phase and the record kind stay the same, only the number is
  // noted.
  void Set(std::string_view phase, std::string_view what, long n);

  // The place as the failure line spells it.
  const std::string& Text() const;

 private:
  std::string stem_;  // "Phase" or "Phase, what "
  std::string phase_;
  std::string what_;
  bool numbered_ = false;
  long number_ = 0;
  mutable std::string text_;
  mutable bool stale_ = false;
};

}  // namespace vd
