// SPDX-License-Identifier: MIT
#include "conv/conversion.h"

#include <cstdio>
#include <string>
#include <vector>

#include "conv/chain_txt.h"
#include "conv/command_line.h"
#include "conv/door_sys.h"
#include "conv/usage_screen.h"
#include "platform/exit_status.h"
#include "platform/failure.h"
#include "platform/paths.h"
#include "platform/whole_file.h"
#include "text/failure_line.h"

namespace vd {

namespace {

// The old DOOR.SYS, and its copies under other letter cases, so that no door finds yesterday's
// caller under one of them. A failure is left for the new file to settle.
void DeleteOldDoorSys(Fs& fs, const ResolvedPath& door) {
  if (!door.directoryExists) return;
  std::vector<std::string> old = door.twins;
  old.insert(old.begin(), door.path);
  for (const std::string& path : old) {
    try {
      if (fs.Kind(path) == EntryKind::kFile) fs.Remove(path);
    } catch (const Failure&) {
      // Above all there is no old DOOR.SYS; the new one replaces whatever is left.
    }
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

  // Both resolved before anything is deleted: a name that means two different files is refused
  // with the door directory as it was, and a board's old door.sys is replaced under its own
  // name.
  PathResolver resolver(fs);
  const ResolvedPath door = resolver.Resolve(doorName);
  // Run as root on a door directory another user owns, DOOR.SYS is written (and CHAIN.TXT
  // read) as that user: a link planted there can lead nowhere its owner could not write.
  fs.RunAsOwnerOf(DirectoryOf(door.path));
  const ResolvedPath chain = resolver.Resolve(chainName);
  DeleteOldDoorSys(fs, door);

  if (!chain.directoryExists) Fail(FailureText::kPathNotFound, chainName);
  const std::string chainBytes = fs.Read(chain.path);
  if (!door.directoryExists) Fail(FailureText::kPathNotFound, doorName);
  WholeFile doorFile(fs, door.path);
  const ChainLines chainLines = ReadChainLines(chainBytes);
  const std::string warning = doorFile.Commit(DoorSysBytes(chainLines));
  if (!warning.empty()) {
    // DOOR.SYS is there for the door (status 0); the sysop should still hear about the disk.
    console.Flush();
    std::fprintf(stderr, "VDCONV warning: %s\n", ShownOnOneLine(warning).c_str());
  }
  return kExitSuccess;
}

}  // namespace vd
