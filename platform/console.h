// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/sink.h"

namespace vd {

// The console of both programs: text, line ends, the 16 PC foreground colours, clearing,
// cursor placement and the beep. 80 columns by 25 rows.
class Console : public Sink {
 public:
  virtual void Clear() = 0;
  virtual void SetColour(int colour) = 0;
  // Leaves the terminal in its own colours, as the program found it; once is enough.
  virtual void ResetColour() {}
  // Row 1..25, column 1..80; anything else is "Illegal function call".
  void MoveCursor(int row, int column);
  virtual void Beep() = 0;
  // Waits before the program goes on, so that whoever reads the screen has time to read its
  // last lines before the board takes it over. The host's consoles wait; a recording one notes
  // the wait and returns at once.
  virtual void Pause(std::chrono::milliseconds length) = 0;
  // Everything written so far reaches the output, before something else writes there.
  virtual void Flush() {}
  // The host's error number of the first write the output refused (a closed pipe, a full
  // device), 0 when none was. What cannot be written is lost; nothing else changes.
  virtual int WriteError() const { return 0; }

 protected:
  virtual void PlaceCursor(int row, int column) = 0;
};

// Standard output: ANSI sequences when it is a terminal; otherwise only the text bytes, every
// line end "\n", and clearing, colours, cursor placement and the beep write nothing. Output that
// is not a terminal is gathered in pieces of 64 KB: a busy month prints a million lines.
class StreamConsole : public Console {
 public:
  StreamConsole(std::FILE* stream, bool terminal);
  // Standard output, as a terminal when it is one.
  static StreamConsole ForStandardOutput();
  ~StreamConsole() override;

  void Clear() override;
  void SetColour(int colour) override;
  void ResetColour() override;
  void Beep() override;
  void Pause(std::chrono::milliseconds length) override;
  void Flush() override;
  int WriteError() const override { return error_; }

 protected:
  void PutText(std::string_view text) override;
  void PutLineEnd() override;
  void PutLine(std::initializer_list<std::string_view> parts) override;
  void PlaceCursor(int row, int column) override;

 private:
  static constexpr size_t kPiece = 64 * 1024;

  // Hands the gathered piece to the stream once it has grown to kPiece.
  void HandOnFullPiece();

  // Keeps the first failure's error number: `ok` is false when the call just made failed.
  void Note(bool ok);

  std::FILE* stream_;
  bool terminal_;
  bool colourReset_ = false;  // the terminal's colours are back, nothing set since
  std::string pending_;       // not yet handed to the stream
  int error_ = 0;
};

// Keeps every call, for tests: the text as written (line ends "\n") and a log of the calls, in
// which control calls appear as {clear}, {colour 12}, {cursor 10,15}, {beep}, {pause 1000 ms}.
// Without `keepLog` only the text is kept (the rehearsal's month, a million lines).
class RecordingConsole : public Console {
 public:
  explicit RecordingConsole(bool keepLog = true) : keepLog_(keepLog) {}
  void Clear() override;
  void SetColour(int colour) override;
  void Beep() override;
  void Pause(std::chrono::milliseconds length) override;

  const std::string& Text() const { return text_; }
  std::string TakeText() { return std::move(text_); }
  const std::string& Log() const { return log_; }
  const std::vector<int>& Colours() const { return colours_; }

 protected:
  void PutText(std::string_view text) override;
  void PutLineEnd() override;
  void PlaceCursor(int row, int column) override;

 private:
  bool keepLog_;
  std::string text_;
  std::string log_;
  std::vector<int> colours_;
};

}  // namespace vd
