#include "tool/vdtool.h"

#include <chrono>
#include <iostream>

#include "platform/failure.h"
#include "tool/arguments.h"
#include "tool/check.h"
#include "tool/new_game.h"
#include "tool/show.h"

namespace vd {

namespace {

constexpr const char* kVersion = "vdtool 1.0.0";

constexpr const char* kHelp = R"(Usage: vdtool COMMAND ...

The sysop's companion of vdnight: start a galaxy, look at it, check it before a run.

  vdtool new DIR [--systems N] [--empires M] [--players K] [--seed S]
                 [--fleets quiet|busy] [--dos-names]
      Create a new game in DIR (created when missing; refused when DIR already holds a
      game file). Defaults: 60 systems, 10 empire slots, 5 players, a seed from the
      clock (printed, so the galaxy can be made again). Systems 1..32767, empires
      1..32767, players 0..empires and at most one per system.
      --fleets fills the galaxy for timing: all 30 squadron slots of every player fly
      to other players' home systems, none due in the first month (quiet) or all of
      them (busy), and half of every player's message slots hold a message.
      --dos-names writes every file name in upper case, as a DOS door does.
      Then run vdnight from DIR:  cd DIR && vdnight vorandia.cfg

  vdtool show DIR [date|empires|systems|squadrons|messages] [--json] [--config FILE]
      Print the records as tables (default: date and empires), or as JSON. The counts
      come from DIR/vorandia.cfg (or FILE), else from the file sizes.

  vdtool check DIR [CONFIG]
      List, one line each, what would stop the next vdnight run and what looks wrong.
      CONFIG defaults to DIR/vorandia.cfg. Exit status 0: the run would complete;
      1: it would stop.

  vdtool --help | --version

Relative FILE and CONFIG names are taken from the current directory; the bulletin names
inside the configuration from DIR, where vdnight runs. Exit status 2: bad arguments.
)";

uint32_t ClockSeed() {
  const auto ticks = std::chrono::system_clock::now().time_since_epoch().count();
  return static_cast<uint32_t>(ticks ^ (ticks >> 32));
}

int New(ToolCommand command, std::ostream& out) {
  if (!command.seedGiven) command.game.seed = ClockSeed();
  CreateGame(command.dir, MakeNewGame(command.game));
  out << "New galaxy in " << command.dir << ": " << command.game.systems << " systems, "
      << command.game.empires << " empire slots, " << command.game.players << " players, seed "
      << command.game.seed << "\n"
      << "Run a month with: cd " << command.dir << " && vdnight " << ConfigFileName(command.game)
      << "\n";
  return 0;
}

}  // namespace

int RunTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  ToolCommand command;
  try {
    command = ParseArguments(args);
  } catch (const UsageError& e) {
    err << "vdtool: " << e.what() << "\nTry 'vdtool --help'.\n";
    return 2;
  }
  try {
    switch (command.action) {
      case ToolAction::kHelp:
        out << kHelp;
        return 0;
      case ToolAction::kVersion:
        out << kVersion << "\n";
        return 0;
      case ToolAction::kNew:
        return New(command, out);
      case ToolAction::kShow:
        return Show(command, out, err);
      case ToolAction::kCheck:
        return Check(command, out, err);
    }
  } catch (const Failure& failure) {
    err << "vdtool: " << failure.Text();
    if (!failure.Place().empty()) err << " (" << failure.Place() << ")";
    err << "\n";
  } catch (const std::exception& e) {
    err << "vdtool: " << e.what() << "\n";
  }
  return 1;
}

int RunTool(const std::vector<std::string>& args) { return RunTool(args, std::cout, std::cerr); }

}  // namespace vd
