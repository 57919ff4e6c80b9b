#include "maint/maintenance.h"
#include "platform/clock.h"
#include "platform/failure.h"
#include "text/command_tail.h"
#include "text/failure_line.h"

int main(int argc, char** argv) {
  vd::StreamConsole console = vd::StreamConsole::ForStandardOutput();
  try {
    const auto fs = vd::MakePosixFs();
    vd::SeededRandom random(vd::ClockSeed());
    return vd::RunMaintenance(*fs, console, random, vd::CommandTail(argc, argv));
  } catch (const vd::Failure& failure) {
    return vd::ReportFailure(failure, "VDNIGHT", console);
  }
}
