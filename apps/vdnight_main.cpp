// SPDX-License-Identifier: MIT
// vdnight's main(): the options, else one game month on the host's file system.
#include <iostream>

#include "maint/maintenance.h"
#include "maint/night_command_line.h"
#include "platform/clock.h"
#include "platform/host_error.h"
#include "text/failure_line.h"

int main(int argc, char** argv) {
  vd::StreamConsole console = vd::StreamConsole::ForStandardOutput();
  const auto line = vd::ParseNightCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  return vd::RunReportingFailures(
      "VDNIGHT", console,
      [&] {
        if (line.action != vd::NightAction::kRun)
          return vd::AnswerNightOption(line, std::cout, std::cerr);
        const auto fs = vd::MakePosixFs();
        vd::RunRandom random(line.seed ? *line.seed : vd::ClockSeed());
        const auto clock = vd::MakeHostWaitClock();
        return vd::RunMaintenance(*fs, console, random, line.commandTail, *clock);
      },
      [&](const vd::Failure& failure) {
        return vd::HelpHint(line, failure, vd::ShownDirectory("."));
      });
}
