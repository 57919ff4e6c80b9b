// SPDX-License-Identifier: MIT
// The failure line and what main() does with a failure.
#include "text/failure_line.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <new>

#include "platform/exit_status.h"
#include "platform/host_error.h"

namespace vd {

std::string ShownOnOneLine(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 32 && byte != 127) {
      shown += c;
    } else if (c == '\n') {
      shown += "\\n";
    } else if (c == '\r') {
      shown += "\\r";
    } else if (c == '\t') {
      shown += "\\t";
    } else {
      static constexpr char kHex[] = "0123456789abcdef";
      shown += "\\x";
      shown += kHex[byte >> 4];
      shown += kHex[byte & 15];
    }
  }
  return shown;
}

std::string FailureLine(const Failure& failure, std::string_view module) {
  return failure.Text() + " in module " + std::string(module) + " at address " +
         (failure.Place().empty() ? std::string("unknown") : ShownOnOneLine(failure.Place()));
}

int ReportFailure(const Failure& failure, std::string_view module, Console& console,
                  const FailureHint& hint) {
  if (console.Column() > 1) console.WriteLine("");
  // What the console already holds must come before the failure line on a shared terminal,
  // and the line in the terminal's own colours, not the month's last.
  console.Flush();
  console.ResetColour();
  const std::string line = FailureLine(failure, module) + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
  if (hint && isatty(STDERR_FILENO) == 1) {
    const std::string more = hint(failure);
    if (!more.empty()) std::fputs((more + "\n").c_str(), stderr);
  }
  if (isatty(STDIN_FILENO) == 1 && isatty(STDOUT_FILENO) == 1) {
    std::fputs("Hit any key to return to system\n", stderr);
    std::fflush(stderr);
    // No key is awaited; the pause leaves the line readable before the board takes over.
    console.Pause(std::chrono::seconds(1));
  }
  std::fflush(stderr);
  return kExitFailure;
}

int RunReportingFailures(std::string_view module, Console& console,
                         const std::function<int()>& body, const FailureHint& hint) {
  IgnoreFileSizeSignal();
  IgnoreBrokenPipeSignal();
  try {
    const int status = body();
    console.ResetColour();
    return status;
  } catch (const Failure& failure) {
    return ReportFailure(failure, module, console, hint);
  } catch (const std::bad_alloc&) {
    // Everything the run held is freed by now, so the report itself has room.
    return ReportFailure(Failure(FailureText::kOutOfMemory), module, console, hint);
  }
}

}  // namespace vd
