// SPDX-License-Identifier: MIT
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

  // Only the number of the place last set with a record kind, as a walk over those records
  // moves on. Every Set counts in Sets(), so a walk can tell that something else set the place
  // in between.
  void Renumber(long n) {
    number_ = n;
    stale_ = true;
  }
  unsigned long Sets() const { return sets_; }

  // The place as the failure line spells it.
  const std::string& Text() const;

 private:
  std::string stem_;  // "Phase" or "Phase, what "
  std::string phase_;
  std::string what_;
  bool numbered_ = false;
  long number_ = 0;
  unsigned long sets_ = 0;
  mutable std::string text_;
  mutable bool stale_ = false;
};

// A phase's walk over one kind of record: At(n) sets the place "phase, what n", and
// while nothing else has set the place since the walk's last step it only renumbers it. The
// phase and record names must outlive the walk unchanged (the phases pass literals).
class PlaceWalk {
 public:
  PlaceWalk(Place& place, std::string_view phase, std::string_view what)
      : place_(place), phase_(phase), what_(what) {}
  void At(long n) {
    if (started_ && place_.Sets() == sets_) {
      place_.Renumber(n);
      return;
    }
    place_.Set(phase_, what_, n);
    sets_ = place_.Sets();
    started_ = true;
  }

 private:
  Place& place_;
  std::string_view phase_;
  std::string_view what_;
  unsigned long sets_ = 0;
  bool started_ = false;
};

}  // namespace vd
