// SPDX-License-Identifier: MIT
#pragma once

#include <exception>
#include <string>

namespace vd {

// The run-time error texts a failure can carry, each spelled once (FailureTextOf): a raise site
// names one, so a misspelt text does not compile.
enum class FailureText {
  kBadFileName,          // "Bad file name"
  kBadFileNameOrNumber,  // "Bad file name or number"
  kBadRecordNumber,      // "Bad record number"
  kDeviceIoError,        // "Device I/O error"
  kDiskFull,             // "Disk full"
  kFileNotFound,         // "File not found"
  kIllegalFunctionCall,  // "Illegal function call"
  kInputPastEndOfFile,   // "Input past end of file"
  kOutOfMemory,          // "Out of memory"
  kOverflow,             // "Overflow"
  kPathFileAccessError,  // "Path/File access error"
  kPathNotFound,         // "Path not found"
  kPermissionDenied,     // "Permission denied"
  kSubscriptOutOfRange,  // "Subscript out of range"
  kTooManyFiles,         // "Too many files"
  kTypeMismatch,         // "Type mismatch"
};

// The bytes of the text, as the failure line shows them.
const char* FailureTextOf(FailureText text);

// The one failure of both programs: the run-time error text ("File not found", ...) and the
// place in the program where it arose ("MoveSquadrons, slot 17"). Only main() catches it.
class Failure : public std::exception {
 public:
  explicit Failure(FailureText text, std::string place = {});

  FailureText Name() const { return name_; }
  std::string Text() const { return FailureTextOf(name_); }
  const std::string& Place() const { return place_; }
  const char* what() const noexcept override { return FailureTextOf(name_); }

 private:
  FailureText name_;
  std::string place_;
};

// Throws the failure; the place is taken from `place` when it is given (may be null).
[[noreturn]] void Fail(FailureText text, const std::string* place = nullptr);
[[noreturn]] void Fail(FailureText text, const std::string& place);

}  // namespace vd
