// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string>

namespace vd {

// Which bytes end a line of a text file.
enum class LineEnds {
  // Files the door writes: a CR ends a line and takes one LF directly after it along; an LF
  // elsewhere is part of the text. A file that holds no CR at all (written on a Unix host) is
  // read with LF as its line end.
  kDos,
  // Files boards and editors on other systems write (the configuration, CHAIN.TXT): CR LF, a
  // lone CR and a lone LF each end a line, so a file edited on two systems, or written with
  // one CR LF among LF lines, keeps its lines. A file all CR LF or all LF reads as with kDos.
  kAny,
};

// A text file open for reading. The file ends at its physical end or at its first byte 26
// (Ctrl-Z).
class TextSource {
 public:
  // `place` names the reader in a failure line (for example "ReadConfig").
  explicit TextSource(std::string bytes, std::string place = {},
                      LineEnds lineEnds = LineEnds::kDos);

  // The bytes up to the next line end, which is consumed. NUL bytes are dropped. With the DOS
  // rules an LF not after a CR stays in the text, and so does a CR directly after such an LF.
  // At the end: "Input past end of file".
  std::string ReadLine();
  // One numeric item: leading blanks skipped, the item up to the next blank, comma or line end
  // (with the DOS rules an LF in it is ignored), converted by ParseNumber; then blanks are
  // skipped and one comma, or one line end, consumed. At the end: "Input past end of file".
  double ReadNumber();
  // The same reading, giving the item's text instead of its value.
  std::string ReadNumberItem();
  // True when no byte remains before the end of the file.
  bool AtEnd() const;

  // Whether the last read consumed its line end (or reached the end of the file); after a number
  // followed by more text it did not, and that text is what the next read starts with.
  bool LastReadEndedLine() const { return lineEnded_; }
  // The bytes from the read position up to the next line end (with the DOS rules: the next
  // CR), without consuming them.
  std::string RestOfLine() const;

 private:
  std::string bytes_;
  size_t pos_ = 0;
  bool lineEnded_ = true;
  std::string place_;
};

}  // namespace vd
