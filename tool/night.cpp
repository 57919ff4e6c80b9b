// SPDX-License-Identifier: MIT
// vdtool night: the steps in order, the lines they print, the exit status.
#include "tool/night.h"

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <new>
#include <optional>
#include <sstream>

#include "history/history.h"
#include "maint/maintenance.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/exit_status.h"
#include "platform/failure.h"
#include "platform/night_log.h"
#include "platform/random.h"
#include "platform/whole_file.h"
#include "platform/working_directory.h"
#include "standings/standings_table.h"
#include "text/failure_line.h"
#include "tool/check.h"
#include "tool/game_copy.h"
#include "tool/game_dir.h"
#include "tool/history.h"
#include "tool/last_month.h"
#include "tool/locked_game.h"
#include "tool/month_tally.h"
#include "tool/standings.h"

namespace vd {

namespace {

constexpr const char* kPrefix = "vdtool night: ";

// The month runs in the game directory, as vdnight does: every other path the sysop gave is
// fixed before it goes there.
std::string Absolute(const std::string& path) {
  std::string absolute = std::filesystem::absolute(path).lexically_normal().string();
  while (absolute.size() > 1 && absolute.back() == '/') absolute.pop_back();
  return absolute;
}

// A word as a shell reads it back: quoted when it holds anything but the plain characters.
std::string ShellWord(const std::string& word) {
  const bool plain = !word.empty() && word.find_first_not_of(
                                          "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                          "0123456789_-./=:+,@%") == std::string::npos;
  if (plain) return word;
  std::string quoted = "'";
  for (const char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// The command that does the steps after the month, as the sysop gave the night.
std::string AfterCommand(const ToolCommand& given) {
  std::vector<std::string> words = {"vdtool", "night", ShellWord(given.dir)};
  if (given.config) words.push_back(ShellWord(*given.config));
  words.push_back("--after");
  if (given.history) words.push_back("--history");
  if (given.history && given.db) words.push_back(ShellWord(*given.db));
  if (given.publish) words.insert(words.end(), {"--publish", ShellWord(*given.publish)});
  if (given.all) words.push_back("--all");
  std::string line;
  for (const std::string& word : words) line += (line.empty() ? "" : " ") + word;
  return line;
}

std::string FailureReason(const Failure& failure) {
  return failure.Text() + (failure.Place().empty() ? "" : " (" + failure.Place() + ")");
}

// Runs `step`, turning whatever it throws into the reason it failed (empty: it did not).
template <class Step>
std::string Reason(Step&& step) {
  try {
    step();
  } catch (const Failure& failure) {
    return FailureReason(failure);
  } catch (const std::bad_alloc&) {
    return FailureTextOf(FailureText::kOutOfMemory);
  } catch (const std::exception& e) {
    return e.what();
  }
  return {};
}

// The first line of what a command wrote, without its line end.
std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

// The empires live before the month and marked eliminated after it.
long Eliminations(const std::vector<Empire>& before, const std::vector<Empire>& after) {
  long count = 0;
  for (size_t i = 0; i < before.size() && i < after.size(); ++i) {
    if (IsLiveEmpire(before[i]) && IsEliminatedPlayer(after[i].playerName)) ++count;
  }
  return count;
}

std::string Count(long n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// The history's own rule says which recorded game a month belongs to. A database that holds
// games, none of them this one, is another game's (a --history DB of the wrong game); a game
// not yet under way may start a new one in it, as the recorder lets it.
std::string OtherGamesHistory(const std::string& path, const GameDir& game) {
  if (!game.config || game.empires.empty() || game.date.monthsRun <= 0) return {};
  if (!NameExists(path)) return {};
  HistoryDb db(path, HistoryDb::Mode::kRead);
  if (db.LatestGame() == 0) return {};
  if (db.GameOf(MonthOfGame(*game.config, game.date, game.empires, game.planets))) return {};
  return "history database " + path + ": holds the history of another game, not of the one in " +
         game.dir + " (" + GameDateText(game.date) + "); give this game's with --history DB";
}

class Night {
 public:
  Night(Fs& host, const ToolCommand& given, std::ostream& err, const NightSeams& seams)
      : host_(host), given_(given), command_(given), err_(err), seams_(seams) {
    command_.dir = Absolute(given.dir);
    if (given.config) command_.config = Absolute(*given.config);
    if (given.db) command_.db = Absolute(*given.db);
    if (given.publish) command_.publish = Absolute(*given.publish);
    logPath_ = !given.log ? command_.dir + "/" + kNightLogFile
                          : (*given.log == "-" ? "-" : Absolute(*given.log));
    shownLog_ = given.log ? *given.log : given.dir + "/" + kNightLogFile;
    recordPath_ = command_.dir + "/" + kLastMonthFile;
  }

  int Run();

 private:
  std::time_t Now() const { return seams_.now ? seams_.now() : std::time(nullptr); }
  void Line(const std::string& text) { err_ << kPrefix << ShownOnOneLine(text) << "\n"; }
  // Before the month nothing has changed.
  int Stop(const std::string& why) {
    if (given_.after) return AfterStop("the steps after the month cannot be done: " + why);
    Line("stop: " + why + "; the month was not run and the game is unchanged");
    return kExitFailure;
  }
  // After it the month stands, whatever fails.
  int AfterStop(const std::string& what) {
    Line(what + ". The month" + (month_.empty() ? "" : " (" + month_ + ")") +
         " stands: do not run the night again; fix the cause, then run: " + AfterCommand(given_));
    return kExitMonthStands;
  }
  int Checks(GameCopy& copy, uint32_t seed);
  int Month(GameCopy& copy, uint32_t seed);
  int AfterMonth();

  Fs& host_;
  const ToolCommand& given_;
  ToolCommand command_;  // the same with every path absolute
  std::ostream& err_;
  const NightSeams& seams_;
  std::string logPath_;
  std::string shownLog_;  // as the sysop named it
  std::string recordPath_;
  Fs* fs_ = nullptr;   // the host's, with the game directory locked
  std::string month_;  // the game's month, "March 3001", once known
  GameDir before_;
};

int Night::Run() {
  std::unique_ptr<WaitClock> hostClock;
  WaitClock* clock = seams_.wait;
  if (clock == nullptr) {
    hostClock = MakeHostWaitClock();
    clock = hostClock.get();
  }
  std::optional<LockedGameFs> locked;
  // Two nights waiting for the same readers resolve one month (--after resolves none).
  std::function<std::string()> monthStamp;
  if (!given_.after) monthStamp = [this] { return MonthStamp(host_, command_.dir); };
  const std::string unlocked =
      Reason([&] { locked.emplace(host_, *clock, command_.dir, monthStamp); });
  if (!unlocked.empty()) return Stop(unlocked);
  fs_ = &*locked;
  std::optional<GameCopy> copy;
  const std::string unread =
      Reason([&] { copy.emplace(CopyGame(*fs_, command_.dir, command_.config)); });
  if (!unread.empty()) return Stop(unread);
  // A configuration vdnight refuses sizes nothing: the check below stops on it.
  before_ = StartUpFailure(*copy, true) ? LoadConfiguration(*copy) : LoadGame(*copy);
  before_.dir = given_.dir;
  if (given_.after) {
    month_ = GameDateText(before_.date);
    for (const std::string& why : AfterMonthStops(*fs_, given_, before_)) return Stop(why);
    return AfterMonth();
  }
  const uint32_t seed = given_.monthSeed ? *given_.monthSeed : ClockSeed();
  if (const int status = Checks(*copy, seed); status != kExitSuccess) return status;
  if (const int status = Month(*copy, seed); status != kExitSuccess) return status;
  return AfterMonth();
}

int Night::Checks(GameCopy& copy, uint32_t seed) {
  const LastMonth last = ReadLastMonth(*fs_, recordPath_);
  const std::optional<std::time_t> lastResolved = last.LastResolved(before_.date.monthsRun);
  if (!given_.again && lastResolved && SameLocalDay(*lastResolved, Now())) {
    return Stop("a month was resolved today already, at " + LocalTimeText(*lastResolved) +
                " (the game is at " + GameDateText(before_.date) +
                "); the next one runs tomorrow, or now with --again");
  }
  // The month rehearsed in memory on the same seed: its stop is the one the month would meet.
  const CheckResult result = CheckGame(copy, seed, nullptr, fs_->FreeSpace(command_.dir));
  long warnings = 0;
  for (const Finding& f : result.findings) {
    if (f.severity == Finding::Severity::kStop) return Stop(f.text);
    if (f.severity == Finding::Severity::kWarning) ++warnings;
  }
  // Named as the sysop named them, as vdtool check names them: the month has not moved the
  // night into the game directory yet.
  for (const std::string& why : AfterMonthStops(*fs_, given_, before_)) return Stop(why);
  std::string checked = "checked " + given_.dir + ": vdnight would complete the run (" +
                        Count(warnings, "warning", "warnings") +
                        (warnings > 0 ? ", listed by vdtool check)" : ")");
  if (given_.history) checked += "; the history database can be written";
  if (given_.publish) checked += "; the page can be replaced";
  Line(checked);
  return kExitSuccess;
}

int Night::Month(GameCopy& copy, uint32_t seed) {
  // The time the month began is written before it begins: a night stopped after the month,
  // before it could say so, still counts the month (the game has run one more). It comes
  // before the log, so a stop on the record keeps last night's log where it was.
  const std::time_t began = Now();
  LastMonth last = ReadLastMonth(*fs_, recordPath_);
  last.started = began;
  last.monthsRunBefore = before_.date.monthsRun;
  if (const std::string why = Reason([&] { WriteLastMonth(*fs_, recordPath_, last); });
      !why.empty()) {
    return Stop("the night's record " + recordPath_ + " cannot be written: " + why);
  }
  std::FILE* log = nullptr;
  if (logPath_ != "-") {
    if (const std::string why = Reason([&] { log = OpenNightLog(logPath_); }); !why.empty())
      return Stop(why);
  }
  std::optional<StreamConsole> console;
  if (log != nullptr) {
    console.emplace(log, false);
  } else {
    console.emplace(StreamConsole::ForStandardOutput());
  }
  // Why the log is short: the console's first failed write, else the stream's closing.
  const auto closeLog = [&] {
    console->Flush();
    int error = console->WriteError();
    console.reset();
    if (log == nullptr) return std::string();
    if (std::fclose(log) != 0 && error == 0) error = errno != 0 ? errno : EIO;
    return error == 0 ? std::string() : std::string(std::strerror(error));
  };
  const auto start = std::chrono::steady_clock::now();
  TallyingConsole tally(*console);
  RunRandom random(seed);
  std::string failure;
  try {
    InDirectory game(command_.dir);
    RunMaintenanceLocked(*fs_, tally, random, copy.commandTail);
  } catch (const Failure& f) {
    failure = FailureLine(f, "VDNIGHT");
  } catch (const std::bad_alloc&) {
    failure = FailureTextOf(FailureText::kOutOfMemory);
  } catch (const std::exception& e) {
    failure = e.what();
  }
  const std::string logError = closeLog();
  if (!failure.empty()) {
    Line("the month stopped: " + failure + "; the game is unchanged");
    return kExitFailure;
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // The game as the month left it, for its line.
  GameDir after;
  const std::string unread = Reason([&] {
    GameCopy resolved = CopyGame(*fs_, command_.dir, command_.config);
    after = LoadGame(resolved);
  });
  month_ = GameDateText(unread.empty() ? after.date : before_.date);
  const long eliminated = Eliminations(before_.empires, after.empires);
  char took[32];
  std::snprintf(took, sizeof took, "%.1f s", seconds);
  Line("resolved " + month_ + ": " + Count(tally.Battles(), "battle", "battles") + ", " +
       Count(eliminated, "empire eliminated", "empires eliminated") + ", in " + took +
       (log != nullptr ? "; its console is in " + shownLog_ : ""));
  if (!logError.empty()) Line("warning: the log " + logPath_ + " is incomplete (" + logError + ")");
  last.resolved = began;
  last.started.reset();
  if (const std::string why = Reason([&] { WriteLastMonth(*fs_, recordPath_, last); });
      !why.empty()) {
    Line("warning: " + recordPath_ + " was not updated (" + why + ")");
  }
  return kExitSuccess;
}

int Night::AfterMonth() {
  if (given_.history) {
    if (seams_.beforeStep) seams_.beforeStep(NightStep::kHistory);
    ToolCommand record = command_;
    record.action = ToolAction::kHistoryRecord;
    std::ostringstream out;
    std::ostringstream err;
    int status = kExitFailure;
    std::string why = Reason([&] { status = RecordHistoryCommand(*fs_, record, out, err); });
    if (why.empty() && status != kExitSuccess) why = FirstLine(err.str());
    if (!why.empty()) return AfterStop("recording the month in the history failed: " + why);
    // "Recorded January 3001 of game 1 ..." as a step of the night.
    std::string recorded = FirstLine(out.str());
    if (!recorded.empty()) recorded[0] = static_cast<char>(std::tolower(recorded[0]));
    Line(recorded);
  }
  if (given_.publish) {
    if (seams_.beforeStep) seams_.beforeStep(NightStep::kPage);
    ToolCommand page = command_;
    page.action = ToolAction::kStandings;
    page.html = true;
    page.json = false;
    std::ostringstream html;
    std::ostringstream err;
    int status = kExitFailure;
    std::string why = Reason([&] { status = StandingsCommand(*fs_, page, html, err); });
    if (why.empty() && status != kExitSuccess) why = FirstLine(err.str());
    if (why.empty()) why = Reason([&] { ReplaceFile(*fs_, *command_.publish, html.str()); });
    if (!why.empty()) return AfterStop("publishing the page failed: " + why);
    Line("published the standings page " + *given_.publish);
  }
  return kExitSuccess;
}

}  // namespace

std::vector<std::string> AfterMonthStops(Fs& disk, const ToolCommand& command,
                                         const GameDir& game) {
  std::vector<std::string> stops;
  if (command.history) {
    try {
      HistoryDb::CheckRecordable(HistoryPath(command));
      const std::string other = OtherGamesHistory(HistoryPath(command), game);
      if (!other.empty()) stops.push_back(other);
    } catch (const std::exception& e) {
      stops.push_back(e.what());
    }
  }
  if (command.publish) {
    const std::string why = WhyNotReplaceable(disk, *command.publish);
    if (!why.empty())
      stops.push_back("the page " + *command.publish + " cannot be replaced: " + why);
  }
  return stops;
}

int NightCommand(Fs& disk, const ToolCommand& command, std::ostream& err, const NightSeams& seams) {
  return Night(disk, command, err, seams).Run();
}

}  // namespace vd
