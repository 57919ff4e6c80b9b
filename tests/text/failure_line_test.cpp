#include "text/failure_line.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

namespace vd {
namespace {

std::string Prompt() {
  // Only a run with both ends on a terminal shows the key prompt.
  return isatty(0) == 1 && isatty(1) == 1 ? "Hit any key to return to system\n" : "";
}

TEST(FailureLine, NamesTextModuleAndPlace) {
  EXPECT_EQ(FailureLine(Failure("Input past end of file", "ReadConfig"), "VDNIGHT"),
            "Input past end of file in module VDNIGHT at address ReadConfig");
  EXPECT_EQ(FailureLine(Failure("File not found", "CHAIN.TXT"), "VDCONV"),
            "File not found in module VDCONV at address CHAIN.TXT");
}

TEST(ReportFailure, EndsTheOpenConsoleLineFirst) {
  RecordingConsole console;
  console.Write("Moving squadrons...");
  testing::internal::CaptureStderr();
  const int status = ReportFailure(Failure("Disk full", "Commit"), "VDNIGHT", console);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Disk full in module VDNIGHT at address Commit\n" + Prompt());
  EXPECT_EQ(status, 1);
  EXPECT_EQ(console.Text(), "Moving squadrons...\n");
}

TEST(ReportFailure, AddsNoLineEndAtTheStartOfALine) {
  RecordingConsole console;
  console.WriteLine("Production");
  testing::internal::CaptureStderr();
  EXPECT_EQ(ReportFailure(Failure("Overflow", "Production"), "VDNIGHT", console), 1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Overflow in module VDNIGHT at address Production\n" + Prompt());
  EXPECT_EQ(console.Text(), "Production\n");
}

}  // namespace
}  // namespace vd
