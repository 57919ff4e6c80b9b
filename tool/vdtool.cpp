// SPDX-License-Identifier: MIT
#include "tool/vdtool.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <new>

#include "platform/clock.h"
#include "platform/exit_status.h"
#include "platform/failure.h"
#include "text/failure_line.h"
#include "text/standard_options.h"
#include "tool/arguments.h"
#include "tool/check.h"
#include "tool/history.h"
#include "tool/new_game.h"
#include "tool/night.h"
#include "tool/rehearsal.h"
#include "tool/show.h"
#include "tool/standings.h"
#include "tool/writers/progress.h"

namespace vd {

namespace {

// The help of each command, each line within 80 columns: "vdtool --help" shows them all,
// "vdtool COMMAND --help" one.
struct CommandHelp {
  const char* name;
  const char* text;
};

constexpr CommandHelp kCommandHelp[] = {
    {"new", R"(  vdtool new DIR [--systems N] [--empires M] [--players K] [--seed S]
                 [--fleets quiet|busy [--scatter]] [--dos-names]
      Create a new game in DIR (created when missing; refused when DIR already
      holds a game file). Defaults: 60 systems, 10 empire slots, 5 players, a
      seed from the clock (printed, so the galaxy can be made again). Systems
      1..32767, empires 1..32767, players 0..empires and at most one per system.
      --fleets fills the galaxy for timing: all 30 squadron slots of every
      player fly to other players' home systems, none due in the first month
      (quiet) or all of them (busy), and half of every player's message slots
      hold a message.
      --scatter gives them the shape of a game under way: each slot in flight
      with probability 1/2, a random half of the message slots taken, and each
      system that is no home owned by a random player with probability 1/2.
      --dos-names writes every file name in upper case, as a DOS door does.
      Then run vdnight from DIR:  cd DIR && vdnight vorandia.cfg
)"},
    {"show", R"(  vdtool show DIR [date|empires|systems|squadrons|messages] [--json]
                  [--wide] [--config FILE]
      Print the records as tables (default: date and empires), or as JSON. The
      tables fit 80 columns: the main fields, and a name or message that is
      too long cut short with a … at its end; --wide prints every field in
      full. The counts come from DIR/vorandia.cfg (or FILE), else from the file
      sizes.
)"},
    {"check", R"(  vdtool check DIR [CONFIG] [--history [DB]] [--publish FILE]
      List, one line each, what would stop the next vdnight run and what looks
      wrong. The run is rehearsed in memory, so a stop is the failure line
      vdnight would give. CONFIG defaults to DIR/vorandia.cfg. --history and
      --publish check the steps of vdtool night after the month too: that the
      history database DB (DIR/vorandia-history.sqlite) can be written and the
      page FILE replaced. Exit status 0: the run would complete; 1: it would
      stop.
)"},
    {"rehearse", R"(  vdtool rehearse DIR [CONFIG] [--months N] [--seed S] [--json] [--wide]
      Run N months (default 1) of vdnight on a copy of the game in memory and
      print what they would do: the console, the news, the standings and each
      empire's systems and score before and after. Nothing on disk changes.
      Month k uses seed S+k-1 (S from the clock when not given), and
      vdnight --seed S CONFIG resolves the month alike. Exit status: vdnight's.
)"},
    {"standings", R"(  vdtool standings DIR [CONFIG] [--json | --html [--history [--db FILE]]]
                   [--all] [--wide]
      The standings of the bulletin (the top ten live empires, or --all), as a
      table, as JSON for scripts, or as one self-contained HTML page; --history
      adds a chart of the listed empires' scores over the recorded months and
      the hall of fame.
)"},
    {"history", R"(  vdtool history record DIR [CONFIG] [--db FILE]
      Record this month of the game (run it after a successful vdnight) in the
      history database, DIR/vorandia-history.sqlite unless --db FILE. The same
      month again replaces it. A month goes to the recorded game it fits (the
      galaxy's size and systems, the calendar, the empires' names; see the man
      page); one that fits none, such as a new galaxy, starts a new game.
  vdtool history show DIR [--db FILE] [--json] [--empire N] [--wide]
      The recorded games, the months of the latest one, its eliminations and
      the hall of fame; --empire N: that empire's course month by month. The
      tables fit 80 columns; --wide adds the ships, installations and assets.
)"},
    {"night", R"(  vdtool night DIR [CONFIG] [--history [DB]] [--publish FILE [--all]]
               [--log FILE] [--seed S] [--again]
  vdtool night DIR [CONFIG] --after [--history [DB]] [--publish FILE [--all]]
      The whole night in one command, holding the game directory's lock: the
      check of vdtool check and of the steps below, the month as vdnight runs
      it in DIR, then (--history) the month recorded in the history DB, by
      default DIR/vorandia-history.sqlite, and (--publish) the standings page
      (--all: every empire) written beside FILE and renamed over it. The
      month's console goes to the log, DIR/night.log unless --log FILE (- for
      standard output); the night before's is kept as night.log.1. A few lines
      on standard error, one a step; nothing on standard output. A second
      month on the same day is refused unless --again (the time of the last is
      kept in DIR/night.last). --seed S as vdnight --seed. CONFIG goes before
      the options. --after does only the steps after the month, for the month
      the game is at. Exit status 0: all done; 1: the month was not run and the
      game is unchanged; 2: bad options; 3: the month was resolved and stands,
      a later step failed: do not run the night again, fix the cause and run
      the line the night printed, with --after.
)"},
};

constexpr const char* kHelpHead = R"(Usage: vdtool COMMAND ...

The sysop's companion of vdnight: start a galaxy, look at it, check or rehearse
it before a run, publish its standings, keep its history. vdtool COMMAND --help
shows one command.
)";

constexpr const char* kHelpFoot = R"(
Relative FILE and CONFIG names are taken from the current directory; the
bulletin names inside the configuration from DIR, where vdnight runs. A
directory without a game is exit status 1; bad arguments are exit status 2.
)";

std::string Help(const std::string& topic) {
  std::string help;
  if (topic.empty()) {
    help = kHelpHead;
    for (const CommandHelp& command : kCommandHelp) help += std::string("\n") + command.text;
    help += "\n  vdtool --help | --version\n";
  } else {
    help = "Usage:\n";
    for (const CommandHelp& command : kCommandHelp) {
      if (topic == command.name) help += command.text;
    }
  }
  return help + kHelpFoot;
}

int New(Fs& disk, ToolCommand command, std::ostream& out, ProgressLine& progress) {
  if (!command.seedGiven) command.game.seed = ClockSeed();
  progress.Step("making the galaxy");
  const GameFiles files = MakeNewGame(command.game);
  progress.Step("writing the files");
  CreateGame(disk, command.dir, files);
  progress.Finish();
  out << "New galaxy in " << command.dir << ": " << command.game.systems << " systems, "
      << command.game.empires << " empire slots, " << command.game.players << " players, seed "
      << command.game.seed << "\n"
      << "Run a month with: cd " << command.dir << " && vdnight " << ConfigFileName(command.game)
      << "\n";
  return kExitSuccess;
}

}  // namespace

int RunTool(Fs& disk, const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  ProgressLine silent;
  return RunTool(disk, args, out, err, silent);
}

int RunTool(Fs& disk, const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
            ProgressLine& progress, bool terminal) {
  ToolCommand command;
  try {
    command = ParseArguments(args);
  } catch (const UsageError& e) {
    err << "vdtool: " << ShownOnOneLine(e.what()) << "\nTry 'vdtool --help'.\n";
    return kExitUsage;
  }
  command.terminal = terminal;
  try {
    // Run as root on another user's game, every command works as that user, before it opens
    // anything there.
    if (command.action != ToolAction::kHelp && command.action != ToolAction::kVersion) {
      disk.RunAsOwnerOf(command.dir);
    }
    switch (command.action) {
      case ToolAction::kHelp:
        out << Help(command.helpTopic);
        return kExitSuccess;
      case ToolAction::kVersion:
        out << VersionLine("vdtool") << "\n";
        return kExitSuccess;
      case ToolAction::kNew:
        return New(disk, command, out, progress);
      case ToolAction::kShow:
        return Show(disk, command, out, err);
      case ToolAction::kCheck:
        return Check(disk, command, out, err, progress);
      case ToolAction::kRehearse:
        return RehearseCommand(disk, command, out, err, progress);
      case ToolAction::kStandings:
        return StandingsCommand(disk, command, out, err);
      case ToolAction::kHistoryRecord:
        return RecordHistoryCommand(disk, command, out, err);
      case ToolAction::kHistoryShow:
        return ShowHistoryCommand(command, out, err);
      case ToolAction::kNight:
        return NightCommand(disk, command, err);
    }
  } catch (const Failure& failure) {
    progress.Finish();
    err << "vdtool: " << failure.Text();
    if (!failure.Place().empty()) err << " (" << ShownOnOneLine(failure.Place()) << ")";
    err << "\n";
  } catch (const std::bad_alloc&) {
    progress.Finish();
    err << "vdtool: " << FailureTextOf(FailureText::kOutOfMemory) << "\n";
  } catch (const std::exception& e) {
    progress.Finish();
    err << "vdtool: " << ShownOnOneLine(e.what()) << "\n";
  }
  return kExitFailure;
}

int RunTool(Fs& disk, const std::vector<std::string>& args) {
  const std::unique_ptr<ProgressLine> progress = ProgressOnStandardError();
  const int status =
      RunTool(disk, args, std::cout, std::cerr, *progress, isatty(STDOUT_FILENO) == 1);
  // The output is what the command is for (a page to publish, a report to read): one cut short
  // by a full disk or a closed pipe is no success.
  errno = 0;
  std::cout.flush();
  if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0 || !std::cout) {
    const int error = errno != 0 ? errno : EIO;
    std::cerr << "vdtool: the output could not be written (" << std::strerror(error) << ")\n";
    return status == kExitSuccess ? kExitFailure : status;
  }
  return status;
}

}  // namespace vd
