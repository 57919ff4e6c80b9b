// SPDX-License-Identifier: MIT
// The progress line of long vdtool commands on a terminal.
#include "tool/writers/progress.h"

#include <unistd.h>

#include <system_error>

namespace vd {

namespace {

constexpr std::chrono::milliseconds kRedraw{250};

}  // namespace

TerminalProgressLine::TerminalProgressLine(std::FILE* stream, std::chrono::milliseconds after)
    : stream_(stream), start_(std::chrono::steady_clock::now()), after_(after) {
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
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
  if (shown_) {
    std::fputs("\r\x1b[K", stream_);
    std::fflush(stream_);
  }
}

void TerminalProgressLine::Show() {
  std::unique_lock<std::mutex> lock(mutex_);
  if (wake_.wait_until(lock, start_ + after_, [this] { return finished_; })) return;
  while (!finished_) {
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start_)
            .count();
    // Nothing to say until the command has named its first step.
    if (!step_.empty()) {
      std::fprintf(stream_, "\rvdtool: %s (%lld s)\x1b[K", step_.c_str(),
                   static_cast<long long>(seconds));
      std::fflush(stream_);
      shown_ = true;
    }
    wake_.wait_for(lock, kRedraw, [this] { return finished_; });
  }
}

std::unique_ptr<ProgressLine> ProgressOnStandardError() {
  if (isatty(STDERR_FILENO) == 1) {
    return std::make_unique<TerminalProgressLine>(stderr, std::chrono::milliseconds(1000));
  }
  return std::make_unique<ProgressLine>();
}

}  // namespace vd
