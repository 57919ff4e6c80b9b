// SPDX-License-Identifier: MIT
// The night's count of the month's battles, taken from the console on its way to the log.
#pragma once

#include <string_view>

#include "platform/console.h"

namespace vd {

// Passes every call on to `target` unchanged and counts the battles the month reports: each
// battle begins its console line with "Battle!".
class TallyingConsole : public Console {
 public:
  explicit TallyingConsole(Console& target) : target_(target) {}

  long Battles() const { return battles_; }

  void Clear() override { target_.Clear(); }
  void SetColour(int colour) override { target_.SetColour(colour); }
  void ResetColour() override { target_.ResetColour(); }
  void Beep() override { target_.Beep(); }
  void Pause(std::chrono::milliseconds length) override { target_.Pause(length); }
  void Flush() override { target_.Flush(); }
  int WriteError() const override { return target_.WriteError(); }

 protected:
  void PutText(std::string_view text) override {
    if (text == "Battle!") ++battles_;
    target_.Write(text);
  }
  void PutLineEnd() override { target_.WriteLine(std::string_view()); }
  void PutLine(std::initializer_list<std::string_view> parts) override { target_.WriteLine(parts); }
  void PlaceCursor(int row, int column) override {
    target_.MoveCursor(row, column);
    SetColumn(target_.Column());
  }

 private:
  Console& target_;
  long battles_ = 0;
};

}  // namespace vd
