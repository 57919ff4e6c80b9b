#include "maint/maintenance.h"
#include "platform/clock.h"
#include "text/command_tail.h"
#include "text/failure_line.h"

int main(int argc, char** argv) {
  vd::StreamConsole console = vd::StreamConsole::ForStandardOutput();
  return vd::RunReportingFailures("VDNIGHT", console, [&] {
    const auto fs = vd::MakePosixFs();
    vd::SeededRandom random(vd::ClockSeed());
    return vd::RunMaintenance(*fs, console, random, vd::CommandTail(argc, argv));
  });
}
