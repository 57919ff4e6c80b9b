// SPDX-License-Identifier: MIT
// vdconv's main(): the options, else CHAIN.TXT to DOOR.SYS on the host's file system.
#include <iostream>

#include "conv/conversion.h"
#include "conv/program_options.h"
#include "text/command_tail.h"
#include "text/failure_line.h"

int main(int argc, char** argv) {
  vd::StreamConsole console = vd::StreamConsole::ForStandardOutput();
  return vd::RunReportingFailures("VDCONV", console, [&] {
    const auto action = vd::ConvActionFor(std::vector<std::string>(argv + 1, argv + argc));
    if (action != vd::ConvAction::kConvert) return vd::AnswerConvOption(action, std::cout);
    const auto fs = vd::MakePosixFs();
    return vd::ConvertChainToDoorSys(*fs, console, vd::CommandTail(argc, argv));
  });
}
