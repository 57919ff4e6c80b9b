// SPDX-License-Identifier: MIT
// The consoles: the terminal with ANSI colours, plain output gathered in large pieces, and the
// recording one for tests.
#include "platform/console.h"

#include <unistd.h>

#include <cerrno>
#include <thread>

#include "platform/failure.h"

namespace vd {

void Console::MoveCursor(int row, int column) {
  if (row < 1 || row > 25 || column < 1 || column > 80)
    Fail(FailureText::kIllegalFunctionCall, "MoveCursor");
  PlaceCursor(row, column);
  SetColumn(column);
}

StreamConsole::StreamConsole(std::FILE* stream, bool terminal)
    : stream_(stream), terminal_(terminal) {}

void StreamConsole::ResetColour() {
  if (!terminal_ || colourReset_) return;
  Flush();
  std::fputs("\x1b[0m", stream_);
  std::fflush(stream_);
  colourReset_ = true;
}

StreamConsole StreamConsole::ForStandardOutput() {
  return StreamConsole(stdout, isatty(STDOUT_FILENO) == 1);
}

StreamConsole::~StreamConsole() { Flush(); }

void StreamConsole::Note(bool ok) {
  if (!ok && error_ == 0) error_ = errno != 0 ? errno : EIO;
}

void StreamConsole::Flush() {
  if (!pending_.empty()) {
    Note(std::fwrite(pending_.data(), 1, pending_.size(), stream_) == pending_.size());
  }
  pending_.clear();
  Note(std::fflush(stream_) == 0);
}

void StreamConsole::PutText(std::string_view text) {
  if (terminal_) {
    Note(std::fwrite(text.data(), 1, text.size(), stream_) == text.size());
    return;
  }
  pending_.append(text);
  HandOnFullPiece();
}

void StreamConsole::HandOnFullPiece() {
  if (pending_.size() >= kPiece) {
    Note(std::fwrite(pending_.data(), 1, pending_.size(), stream_) == pending_.size());
    pending_.clear();
  }
}

void StreamConsole::PutLineEnd() {
  if (terminal_) {
    Note(std::fputc('\n', stream_) != EOF);
  } else {
    PutText("\n");
  }
}

void StreamConsole::PutLine(std::initializer_list<std::string_view> parts) {
  if (terminal_) {
    Console::PutLine(parts);
    return;
  }
  for (const std::string_view part : parts) pending_.append(part);
  pending_.push_back('\n');
  HandOnFullPiece();
}

void StreamConsole::Clear() {
  if (terminal_) Note(std::fputs("\x1b[2J\x1b[H", stream_) != EOF);
}

void StreamConsole::SetColour(int colour) {
  if (!terminal_) return;
  colourReset_ = false;
  // PC colour order (blue, green, cyan, red ...) against ANSI's (red, green, yellow, blue ...).
  static constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  const int base = kAnsi[colour & 7];
  Note(std::fprintf(stream_, "\x1b[%d;3%dm", (colour & 8) != 0 ? 1 : 22, base) >= 0);
}

void StreamConsole::PlaceCursor(int row, int column) {
  if (terminal_) Note(std::fprintf(stream_, "\x1b[%d;%dH", row, column) >= 0);
}

void StreamConsole::Beep() {
  if (terminal_) Note(std::fputc('\a', stream_) != EOF);
}

void StreamConsole::Pause(std::chrono::milliseconds length) { std::this_thread::sleep_for(length); }

void RecordingConsole::PutText(std::string_view text) {
  text_.append(text);
  if (keepLog_) log_.append(text);
}

void RecordingConsole::PutLineEnd() {
  text_.push_back('\n');
  if (keepLog_) log_.push_back('\n');
}

void RecordingConsole::Clear() {
  if (keepLog_) log_.append("{clear}");
}

void RecordingConsole::SetColour(int colour) {
  if (!keepLog_) return;
  colours_.push_back(colour);
  log_.append("{colour " + std::to_string(colour) + "}");
}

void RecordingConsole::PlaceCursor(int row, int column) {
  if (keepLog_) log_.append("{cursor " + std::to_string(row) + "," + std::to_string(column) + "}");
}

void RecordingConsole::Beep() {
  if (keepLog_) log_.append("{beep}");
}

void RecordingConsole::Pause(std::chrono::milliseconds length) {
  if (keepLog_) log_.append("{pause " + std::to_string(length.count()) + " ms}");
}

}  // namespace vd
