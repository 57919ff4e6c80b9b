// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "platform/failure.h"
#include "platform/memory_fs.h"

namespace vd {

// What show, check and rehearse say when the game directory holds a journal.
inline constexpr const char* kInterruptedRunNote =
    "an interrupted run will be rolled back by the next vdnight";

// A game directory copied into memory as the next vdnight will find it: the game files, the
// configuration, the directories the bulletins go to, and a journal left by an interrupted run,
// already rolled back here the way vdnight rolls it back at start-up. Nothing on disk changes.
struct GameCopy {
  MemoryFs fs;      // the game directory is fs's current directory, as for vdnight
  std::string dir;  // the directory as given, for messages

  // The configuration: as given (or DIR/vorandia.cfg), as spelt on the disk when found.
  std::string configName;
  bool configFound = false;
  std::string configPath;   // in fs, when found
  std::string commandTail;  // vdnight's argument naming it, run in the game directory

  bool configReads = false;  // vdnight reads it to its end
  // A bulletin vdnight cannot resolve on the disk (its name is two entries in letter case) or
  // will not write through (a link or hard link, as for fileFailure): vdnight stops there.
  std::optional<Failure> bulletinFailure;

  // A game file vdnight will not go through (another user's link, a dangling link, a second
  // hard link): the month stops on it. `fileUnread`: it could not be copied either.
  std::optional<Failure> fileFailure;
  bool fileUnread = false;

  bool interruptedRun = false;             // a journal was there
  std::optional<Failure> rollbackFailure;  // the roll-back failed: vdnight would stop at start-up
  // The journal names a file outside the game (rollbackFailure says which): vdnight refuses it
  // once it has read the configuration, before anything else.
  bool journalRefused = false;
};

// Reads the game in `dir` with `config` (relative names from the current directory; default
// DIR/vorandia.cfg). A reader's lock on the directory (LockForReading) is held only while
// reading, so the copy is never half of one month and half of the next; "Permission denied"
// when a run of the month is at work on the game. Throws std::runtime_error when `dir` is no
// directory or holds no game (see HoldsGame).
GameCopy CopyGame(Fs& disk, const std::string& dir, const std::optional<std::string>& config);

// The failure vdnight would stop with at start-up, before it opens a record file, when the
// copy holds a configuration: one it cannot read, a bulletin it cannot resolve, a count or a
// bulletin it refuses, and with
// `journalToo` a journal it cannot roll back, in vdnight's order. Nothing may be sized from
// such a configuration.
std::optional<Failure> StartUpFailure(GameCopy& copy, bool journalToo);
// A configuration vdnight refuses as one line on `err` ("vdtool: " and vdnight's failure line),
// for the commands that show a game as far as it goes; true when there is one.
bool RefusedAtStartUp(GameCopy& copy, std::ostream& err);

// What show, check, rehearse and standings say of a journal: kInterruptedRunNote, or why the
// next vdnight cannot roll it back (with vdnight's failure line); empty when there is none.
std::string JournalNote(const GameCopy& copy);

}  // namespace vd
