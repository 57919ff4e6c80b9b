// SPDX-License-Identifier: MIT
// The progress line of long vdtool commands on a terminal.
#include "tool/writers/progress.h"

#include <unistd.h>

#include <system_error>
#include <utility>

namespace vd {

namespace {

constexpr std::chrono::milliseconds kRedraw{250};

}  // namespace

TerminalProgressLine::TerminalProgressLine(std::FILE* stream, std::chrono::milliseconds after,
                                           std::unique_ptr<StoppableClock> clock)
    : stream_(stream), clock_(std::move(clock)), start_(clock_->Now()), after_(after) {
  try {
    thread_ = std::thread([this] { Show(); });
  } catch (const std::system_error&) {
    // A host that refuses the thread gets no progress line, nothing worse.
  }
}

TerminalProgressLine::~TerminalProgressLine() { Finish(); }

void TerminalProgressLine::Step(std::string_view what) {
  const std::lock_guard<std::mutex> lock(mutex_);
  step_ = what;
}

void TerminalProgressLine::Finish() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (finished_) return;
    finished_ = true;
  }
  clock_->Stop();
  if (thread_.joinable()) thread_.join();
  if (shown_) {
    std::fputs("\r\x1b[K", stream_);
    std::fflush(stream_);
  }
}

void TerminalProgressLine::Show() {
  if (!clock_->WaitUntil(start_ + after_)) return;
  for (;;) {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      if (finished_) return;
      const auto seconds =
          std::chrono::duration_cast<std::chrono::seconds>(clock_->Now() - start_).count();
      // Nothing to say until the command has named its first step.
      if (!step_.empty()) {
        std::fprintf(stream_, "\rvdtool: %s (%lld s)\x1b[K", step_.c_str(),
                     static_cast<long long>(seconds));
        std::fflush(stream_);
        shown_ = true;
      }
    }
    if (!clock_->WaitUntil(clock_->Now() + kRedraw)) return;
  }
}

std::unique_ptr<ProgressLine> ProgressOnStandardError() {
  if (isatty(STDERR_FILENO) == 1) {
    return std::make_unique<TerminalProgressLine>(stderr, std::chrono::milliseconds(1000),
                                                  MakeHostStoppableClock());
  }
  return std::make_unique<ProgressLine>();
}

}  // namespace vd
