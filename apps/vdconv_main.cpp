#include "conv/conversion.h"
#include "text/command_tail.h"
#include "text/failure_line.h"

int main(int argc, char** argv) {
  vd::StreamConsole console = vd::StreamConsole::ForStandardOutput();
  return vd::RunReportingFailures("VDCONV", console, [&] {
    const auto fs = vd::MakePosixFs();
    return vd::ConvertChainToDoorSys(*fs, console, vd::CommandTail(argc, argv));
  });
}
