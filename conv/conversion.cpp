// SPDX-License-Identifier: MIT
#include "conv/conversion.h"

#include <cstdio>

#include "conv/chain_txt.h"
#include "conv/command_line.h"
#include "conv/door_sys.h"
#include "conv/usage_screen.h"
#include "conv/whole_file.h"
#include "platform/exit_status.h"
#include "platform/failure.h"
#include "platform/paths.h"

namespace vd {

namespace {

// The host path of a file to open; a directory on the way that does not exist is
// "Path not found".
std::string HostPath(Fs& fs, const std::string& name) {
  const ResolvedPath resolved = ResolvePath(fs, name);
  if (!resolved.directoryExists) Fail(FailureText::kPathNotFound, name);
  return resolved.path;
}

void DeleteOldDoorSys(Fs& fs, const std::string& name) {
  try {
    DeleteFiles(fs, name);
  } catch (const Failure&) {
    // Above all there is no old DOOR.SYS; the new one replaces whatever is left.
  }
}

}  // namespace

int ConvertChainToDoorSys(Fs& fs, Console& console, const std::string& commandTail) {
  console.Clear();
  const std::optional<DropPaths> paths = SplitCommandTail(commandTail);
  if (!paths) {
    ShowUsageScreen(console);
    return kExitUsage;
  }
  const std::string chainName = paths->source + "CHAIN.TXT";
  const std::string doorName = paths->target + "DOOR.SYS";

  // Resolved before the deletion, so a board's old door.sys is replaced under its own name.
  const ResolvedPath door = ResolvePath(fs, doorName);
  DeleteOldDoorSys(fs, doorName);

  const std::string chainBytes = fs.Read(HostPath(fs, chainName));
  if (!door.directoryExists) Fail(FailureText::kPathNotFound, doorName);
  WholeFile doorFile(fs, door.path);
  const ChainLines chain = ReadChainLines(chainBytes);
  const std::string warning = doorFile.Commit(DoorSysBytes(chain));
  if (!warning.empty()) {
    // DOOR.SYS is there for the door (status 0); the sysop should still hear about the disk.
    console.Flush();
    std::fprintf(stderr, "VDCONV warning: %s\n", warning.c_str());
  }
  return kExitSuccess;
}

}  // namespace vd
