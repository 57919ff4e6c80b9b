// SPDX-License-Identifier: MIT
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace vd {

// Something text is written to, with its current column (1-based; 1 at the start of a line).
class Sink {
 public:
  virtual ~Sink() = default;

  void Write(std::string_view text);
  void WriteLine(std::string_view text);
  // The parts one after another, then the line end: a line made of pieces without joining them
  // first (a busy month prints a million).
  void WriteLine(std::initializer_list<std::string_view> parts);
  // Writes blanks until the next byte stands in `column`; a line end first when already past it.
  void TabTo(int column);
  int Column() const { return column_; }

 protected:
  virtual void PutText(std::string_view text) = 0;
  virtual void PutLineEnd() = 0;
  // The parts, then a line end: by default through PutText and PutLineEnd.
  virtual void PutLine(std::initializer_list<std::string_view> parts);
  void SetColumn(int column) { column_ = column; }

 private:
  int column_ = 1;
};

// A sink that collects the bytes of a text file: lines end in CR LF.
class BytesSink : public Sink {
 public:
  const std::string& Bytes() const { return bytes_; }

 protected:
  void PutText(std::string_view text) override { bytes_.append(text); }
  void PutLineEnd() override { bytes_.append("\r\n"); }

 private:
  std::string bytes_;
};

}  // namespace vd
