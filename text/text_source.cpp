// SPDX-License-Identifier: MIT
// Reading text files line by line and item by item, with their line-end rules.
#include "text/text_source.h"

#include <algorithm>
#include <utility>

#include "platform/failure.h"
#include "text/parse_number.h"

namespace vd {

namespace {

constexpr char kCr = '\r';
constexpr char kLf = '\n';
constexpr char kEndOfFile = 26;

// Every line end as one CR, so the CR rules read the lines: CR LF (with any NUL bytes between
// them, which the reader drops anyway), a lone CR and a lone LF.
std::string WithCrLineEnds(const std::string& bytes) {
  std::string lines;
  lines.reserve(bytes.size());
  for (size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c == kCr) {
      size_t next = i + 1;
      while (next < bytes.size() && bytes[next] == '\0') ++next;
      if (next < bytes.size() && bytes[next] == kLf) i = next;
      lines.push_back(kCr);
    } else {
      lines.push_back(c == kLf ? kCr : c);
    }
  }
  return lines;
}

}  // namespace

TextSource::TextSource(std::string bytes, std::string place, LineEnds lineEnds)
    : bytes_(std::move(bytes)), place_(std::move(place)) {
  const size_t end = bytes_.find(kEndOfFile);
  if (end != std::string::npos) bytes_.resize(end);
  if (lineEnds == LineEnds::kAny) {
    bytes_ = WithCrLineEnds(bytes_);
  } else if (bytes_.find(kCr) == std::string::npos) {
    // A file written on a Unix host: its LFs are the line ends the CR rules expect.
    std::replace(bytes_.begin(), bytes_.end(), kLf, kCr);
  }
}

std::string TextSource::ReadLine() {
  if (AtEnd()) Fail(FailureText::kInputPastEndOfFile, place_);
  lineEnded_ = true;
  std::string line;
  while (pos_ < bytes_.size()) {
    const char c = bytes_[pos_++];
    if (c == kCr) {
      if (pos_ < bytes_.size() && bytes_[pos_] == kLf) ++pos_;
      break;
    }
    if (c == '\0') continue;
    line.push_back(c);
    // A stray LF keeps the CR right after it in the line as well.
    if (c == kLf && pos_ < bytes_.size() && bytes_[pos_] == kCr) line.push_back(bytes_[pos_++]);
  }
  return line;
}

std::string TextSource::ReadNumberItem() {
  if (AtEnd()) Fail(FailureText::kInputPastEndOfFile, place_);
  while (pos_ < bytes_.size() && bytes_[pos_] == ' ') ++pos_;
  std::string item;
  while (pos_ < bytes_.size()) {
    const char c = bytes_[pos_];
    if (c == ' ' || c == ',' || c == kCr) break;
    if (c != kLf) item.push_back(c);
    ++pos_;
  }
  while (pos_ < bytes_.size() && bytes_[pos_] == ' ') ++pos_;
  lineEnded_ = pos_ >= bytes_.size();
  if (!lineEnded_) {
    if (bytes_[pos_] == ',') {
      ++pos_;
    } else if (bytes_[pos_] == kCr) {
      ++pos_;
      if (pos_ < bytes_.size() && bytes_[pos_] == kLf) ++pos_;
      lineEnded_ = true;
    }
  }
  return item;
}

double TextSource::ReadNumber() { return ParseNumber(ReadNumberItem()); }

bool TextSource::AtEnd() const { return pos_ >= bytes_.size(); }

std::string TextSource::RestOfLine() const {
  const size_t end = bytes_.find(kCr, pos_);
  return bytes_.substr(pos_, end == std::string::npos ? std::string::npos : end - pos_);
}

}  // namespace vd
