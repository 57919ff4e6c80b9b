#include "conv/conversion.h"
#include "platform/failure.h"
#include "text/command_tail.h"
#include "text/failure_line.h"

int main(int argc, char** argv) {
  vd::StreamConsole console = vd::StreamConsole::ForStandardOutput();
  try {
    const auto fs = vd::MakePosixFs();
    return vd::ConvertChainToDoorSys(*fs, console, vd::CommandTail(argc, argv));
  } catch (const vd::Failure& failure) {
    return vd::ReportFailure(failure, "VDCONV", console);
  }
}
