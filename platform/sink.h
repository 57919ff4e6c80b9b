// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

namespace vd {

// Something text is written to, with its current column (1-based; 1 at the start of a line).
class Sink {
 public:
  virtual ~Sink() = default;

  void Write(std::string_view text);
  void WriteLine(std::string_view text);
  // Writes blanks until the next byte stands in `column`; a line end first when already past it.
  void TabTo(int column);
  int Column() const { return column_; }

 protected:
  virtual void PutText(std::string_view text) = 0;
  virtual void PutLineEnd() = 0;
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
