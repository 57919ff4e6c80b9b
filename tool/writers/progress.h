// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "platform/clock.h"

namespace vd {

// What a long vdtool command is doing, for a sysop watching it. The plain one says nothing.
class ProgressLine {
 public:
  virtual ~ProgressLine() = default;
  // The command has moved on to `what` ("rehearsing month 1 of 3").
  virtual void Step(std::string_view /*what*/) {}
  // Nothing more is shown; whatever was shown is gone, so the command's own output and
  // failure lines start on a clean line.
  virtual void Finish() {}
};

// The progress line on a terminal: once the command has worked for `after` (about a second), one
// line on `stream` names the step and the seconds so far, rewritten in place a few times a second;
// Finish (or the end) erases it. Its thread waits on `clock`, which Finish stops.
class TerminalProgressLine : public ProgressLine {
 public:
  TerminalProgressLine(std::FILE* stream, std::chrono::milliseconds after,
                       std::unique_ptr<StoppableClock> clock);
  ~TerminalProgressLine() override;

  void Step(std::string_view what) override;
  void Finish() override;

 private:
  void Show();

  std::FILE* stream_;
  const std::unique_ptr<StoppableClock> clock_;
  const std::chrono::milliseconds start_;
  const std::chrono::milliseconds after_;
  std::mutex mutex_;
  std::string step_;
  bool finished_ = false;
  bool shown_ = false;
  std::thread thread_;
};

// The progress line of a command whose sysop watches standard error: on a terminal,
// TerminalProgressLine after about a second; otherwise nothing, so scripts and logs stay as they
// are.
std::unique_ptr<ProgressLine> ProgressOnStandardError();

}  // namespace vd
