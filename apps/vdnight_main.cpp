#include <charconv>
#include <cstdint>
#include <cstring>

#include "maint/maintenance.h"
#include "platform/clock.h"
#include "platform/failure.h"
#include "text/command_tail.h"
#include "text/failure_line.h"

int main(int argc, char** argv) {
  vd::StreamConsole console = vd::StreamConsole::ForStandardOutput();
  // "--seed S" before the configuration fixes the random source, as vdtool rehearse used it.
  uint32_t seed = 0;
  bool seeded = false;
  if (argc >= 3 && std::strcmp(argv[1], "--seed") == 0) {
    const char* end = argv[2] + std::strlen(argv[2]);
    const auto [ptr, ec] = std::from_chars(argv[2], end, seed);
    seeded = ec == std::errc() && ptr == end && end != argv[2];
    if (seeded) {
      argv[2] = argv[0];
      argv += 2;
      argc -= 2;
    }
  }
  try {
    const auto fs = vd::MakePosixFs();
    vd::SeededRandom random(seeded ? seed : vd::ClockSeed());
    return vd::RunMaintenance(*fs, console, random, vd::CommandTail(argc, argv));
  } catch (const vd::Failure& failure) {
    return vd::ReportFailure(failure, "VDNIGHT", console);
  }
}
