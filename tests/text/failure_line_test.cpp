// SPDX-License-Identifier: MIT
// Tests of the failure texts and the failure line.
#include "text/failure_line.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace vd {
namespace {

// The host's terminal console, but its pause returns at once and shows where it fell.
class InstantPauseConsole : public StreamConsole {
 public:
  InstantPauseConsole() : StreamConsole(stdout, true) {}
  void Pause(std::chrono::milliseconds length) override {
    std::fprintf(stderr, "{pause %lld ms}", static_cast<long long>(length.count()));
  }
};

std::string Prompt() {
  // Only a run with both ends on a terminal shows the key prompt.
  return isatty(0) == 1 && isatty(1) == 1 ? "Hit any key to return to system\n" : "";
}

TEST(FailureText, EachNameCarriesTheGamesText) {
  const struct {
    FailureText name;
    const char* text;
  } kCases[] = {
      {FailureText::kBadFileName, "Bad file name"},
      {FailureText::kBadFileNameOrNumber, "Bad file name or number"},
      {FailureText::kBadRecordNumber, "Bad record number"},
      {FailureText::kDeviceIoError, "Device I/O error"},
      {FailureText::kDiskFull, "Disk full"},
      {FailureText::kFileNotFound, "File not found"},
      {FailureText::kIllegalFunctionCall, "Illegal function call"},
      {FailureText::kInputPastEndOfFile, "Input past end of file"},
      {FailureText::kOutOfMemory, "Out of memory"},
      {FailureText::kOverflow, "Overflow"},
      {FailureText::kPathFileAccessError, "Path/File access error"},
      {FailureText::kPathNotFound, "Path not found"},
      {FailureText::kPermissionDenied, "Permission denied"},
      {FailureText::kSubscriptOutOfRange, "Subscript out of range"},
      {FailureText::kTooManyFiles, "Too many files"},
      {FailureText::kTypeMismatch, "Type mismatch"},
  };
  for (const auto& c : kCases) {
    const Failure failure(c.name, "here");
    EXPECT_EQ(failure.Text(), c.text);
    EXPECT_EQ(failure.Name(), c.name);
  }
}

TEST(FailureLine, NamesTextModuleAndPlace) {
  EXPECT_EQ(FailureLine(Failure(FailureText::kInputPastEndOfFile, "ReadConfig"), "VDNIGHT"),
            "Input past end of file in module VDNIGHT at address ReadConfig");
  EXPECT_EQ(FailureLine(Failure(FailureText::kFileNotFound, "CHAIN.TXT"), "VDCONV"),
            "File not found in module VDCONV at address CHAIN.TXT");
}

// A name another user chose cannot break a failure line in two, forge a second one or drive
// the terminal: every control byte is shown as an escape, everything else as it is.
TEST(FailureLine, ShowsControlBytesInThePlaceEscaped) {
  struct Case {
    std::string place;
    std::string shown;
  };
  const std::vector<Case> cases = {
      {"C:\\BBS\\VD\xDA.CFG", "C:\\BBS\\VD\xDA.CFG"},
      {"a\nFile not found in module VDNIGHT at address b",
       "a\\nFile not found in module VDNIGHT at address b"},
      {"cr\rtab\tnul", "cr\\rtab\\tnul"},
      {std::string("x\0y", 3), "x\\x00y"},
      {"\x1B[2J\x7F\x1F", "\\x1b[2J\\x7f\\x1f"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    EXPECT_EQ(ShownOnOneLine(c.place), c.shown);
    EXPECT_EQ(FailureLine(Failure(FailureText::kFileNotFound, c.place), "VDNIGHT"),
              "File not found in module VDNIGHT at address " + c.shown);
  }
}

TEST(ReportFailure, EndsTheOpenConsoleLineFirst) {
  RecordingConsole console;
  console.Write("Moving squadrons...");
  testing::internal::CaptureStderr();
  const int status = ReportFailure(Failure(FailureText::kDiskFull, "Commit"), "VDNIGHT", console);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Disk full in module VDNIGHT at address Commit\n" + Prompt());
  EXPECT_EQ(status, 1);
  EXPECT_EQ(console.Text(), "Moving squadrons...\n");
}

TEST(ReportFailure, AddsNoLineEndAtTheStartOfALine) {
  RecordingConsole console;
  console.WriteLine("Production");
  testing::internal::CaptureStderr();
  EXPECT_EQ(ReportFailure(Failure(FailureText::kOverflow, "Production"), "VDNIGHT", console), 1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Overflow in module VDNIGHT at address Production\n" + Prompt());
  EXPECT_EQ(console.Text(), "Production\n");
}

// At a terminal: the month's colour reset before the line, the open line ended, the hint, the
// key prompt and then the pause of a second, in that order.
TEST(ReportFailure, OnATerminalTheLineIsFollowedByTheHintThePromptAndThePause) {
  const auto shown = test::RunOnTerminal([] {
    InstantPauseConsole console;
    console.SetColour(12);
    console.Write("Moving squadrons...");
    return ReportFailure(Failure(FailureText::kDiskFull, "Commit"), "VDNIGHT", console,
                         [](const Failure& failure) { return "Hint for " + failure.Text(); });
  });
  EXPECT_EQ(shown.status, 1);
  EXPECT_EQ(shown.out,
            "\x1b[1;31mMoving squadrons...\n\x1b[0mDisk full in module VDNIGHT at address Commit\n"
            "Hint for Disk full\nHit any key to return to system\n{pause 1000 ms}");
}

}  // namespace
}  // namespace vd
