// SPDX-License-Identifier: MIT
// The failure texts' bytes, and raising a failure.
#include "platform/failure.h"

#include <utility>

namespace vd {

const char* FailureTextOf(FailureText text) {
  switch (text) {
    case FailureText::kBadFileName:
      return "Bad file name";
    case FailureText::kBadFileNameOrNumber:
      return "Bad file name or number";
    case FailureText::kBadRecordNumber:
      return "Bad record number";
    case FailureText::kDeviceIoError:
      return "Device I/O error";
    case FailureText::kDiskFull:
      return "Disk full";
    case FailureText::kFileNotFound:
      return "File not found";
    case FailureText::kIllegalFunctionCall:
      return "Illegal function call";
    case FailureText::kInputPastEndOfFile:
      return "Input past end of file";
    case FailureText::kOutOfMemory:
      return "Out of memory";
    case FailureText::kOverflow:
      return "Overflow";
    case FailureText::kPathFileAccessError:
      return "Path/File access error";
    case FailureText::kPathNotFound:
      return "Path not found";
    case FailureText::kPermissionDenied:
      return "Permission denied";
    case FailureText::kSubscriptOutOfRange:
      return "Subscript out of range";
    case FailureText::kTooManyFiles:
      return "Too many files";
    case FailureText::kTypeMismatch:
      return "Type mismatch";
  }
  return "Device I/O error";  // not reached: every name is above
}

Failure::Failure(FailureText text, std::string place) : name_(text), place_(std::move(place)) {}

void Fail(FailureText text, const std::string* place) {
  throw Failure(text, place != nullptr ? *place : std::string());
}

void Fail(FailureText text, const std::string& place) { throw Failure(text, place); }

}  // namespace vd
