// SPDX-License-Identifier: MIT
// vdtool night as a board's scheduler runs it: as the board's user, in a temporary game
// directory, each outcome with its exit status, its lines and the game it leaves.
#include "tool/night.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "game/records.h"
#include "support/test_support.h"
#include "tool/arguments.h"

namespace vd {
namespace {

namespace fs = std::filesystem;
using Args = std::vector<std::string>;

long LineCount(const std::string& text) {
  return static_cast<long>(std::count(text.begin(), text.end(), '\n'));
}

// A temporary directory with a game in `game`, made and owned by the board's user (nobody when
// the tests run as root), who runs the programs (RunProgram starts copies that user may run,
// wherever the checkout lies).
class NightGame {
 public:
  explicit NightGame(const Args& made = {"--seed", "5"}) {
    user_ = test::UnprivilegedAccount().uid;
    group_ = test::UnprivilegedAccount().gid;
    chmod(tmp_.Path().c_str(), 0755);
    fs::create_directories(tmp_ / "www");
    Own(tmp_.Path());
    Own(tmp_ / "www");
    Args args = {"new", "game"};
    args.insert(args.end(), made.begin(), made.end());
    const test::ProgramResult result = Tool(args);
    if (result.status != 0) throw std::runtime_error("vdtool new failed: " + result.err);
  }

  // Whether file modes hold for the board's user (not when it is root).
  bool ModesCount() const { return user_ >= 0 && user_ != 0; }
  int64_t User() const { return user_; }
  const test::TempDir& Tmp() const { return tmp_; }
  std::string Game() const { return tmp_ / "game"; }
  std::string Path(const std::string& name) const { return tmp_ / name; }

  test::ProgramResult Tool(const Args& args) const {
    test::ProgramLimits limits;
    limits.user = user_;
    limits.seconds = 120;
    return test::RunProgram(VDTOOL_PATH, args, tmp_.Path(), limits);
  }
  test::ProgramResult Vdnight(const Args& args) const {
    test::ProgramLimits limits;
    limits.user = user_;
    limits.seconds = 120;
    return test::RunProgram(VDNIGHT_PATH, args, Game(), limits);
  }
  test::ProgramResult Night(const Args& options) const {
    Args args = {"night", "game"};
    args.insert(args.end(), options.begin(), options.end());
    return Tool(args);
  }

  GameDate Date() const { return GameDate::Decode(test::ReadFile(Game() + "/Date.Vda")); }
  // How many months the history holds for its latest game.
  size_t RecordedMonths(const std::string& db = "game/vorandia-history.sqlite") const {
    if (!test::FileExists(Path(db))) return 0;
    const test::ProgramResult shown = Tool({"history", "show", "game", "--json", "--db", db});
    if (shown.status != 0) return 0;
    return nlohmann::json::parse(shown.out)["months"].size();
  }

  // The night in a child process of this test, as the board's user, with the test's clock and
  // a call at each step after the month; the child's exit status, its standard error.
  test::ProgramResult NightHere(const Args& options, const NightSeams& seams) const {
    return StartNightHere(options, seams)->Wait();
  }
  // The same night, started now and waited for by the caller.
  std::unique_ptr<test::ChildAs> StartNightHere(const Args& options,
                                                const NightSeams& seams) const {
    // The board's user is the test's own when the tests do not run as root.
    return std::make_unique<test::ChildAs>(test::Unprivileged{user_, group_, {}}, [&] {
      if (chdir(tmp_.Path().c_str()) != 0) return 127;
      Args args = {"night", "game"};
      args.insert(args.end(), options.begin(), options.end());
      const auto disk = MakePosixFs();
      const int status = NightCommand(*disk, ParseArguments(args), std::cerr, seams);
      std::cerr.flush();
      return status;
    });
  }

  void Own(const std::string& path) const {
    if (user_ < 0) return;
    if (chown(path.c_str(), static_cast<uid_t>(user_), static_cast<gid_t>(group_)) != 0) {
      throw std::runtime_error("cannot chown " + path);
    }
  }

 private:
  test::TempDir tmp_;
  int64_t user_ = -1;
  int64_t group_ = -1;
};

const Args kEverything = {"--history", "--publish", "www/vorandia.html", "--seed", "3"};

// What a stop says after "vdtool night: stop: ", up to the promise about the game.
std::string StopReason(const std::string& err) {
  const std::string head = "vdtool night: stop: ";
  const std::string tail = "; the month was not run and the game is unchanged\n";
  if (err.rfind(head, 0) != 0 || err.size() < head.size() + tail.size() ||
      err.compare(err.size() - tail.size(), tail.size(), tail) != 0) {
    return "(not a stop line: " + err + ")";
  }
  return err.substr(head.size(), err.size() - head.size() - tail.size());
}

TEST(Night, EveryStepDoneIsStatusZeroWithOneLineEach) {
  NightGame g;
  const test::ProgramResult night = g.Night(kEverything);
  ASSERT_EQ(night.status, 0) << night.err;
  EXPECT_EQ(night.out, "");
  std::vector<std::string> lines;
  for (size_t from = 0; from < night.err.size();) {
    const size_t end = night.err.find('\n', from);
    lines.push_back(night.err.substr(from, end - from));
    from = end + 1;
  }
  ASSERT_EQ(lines.size(), 4u) << night.err;
  EXPECT_EQ(lines[0],
            "vdtool night: checked game: vdnight would complete the run (0 warnings); the "
            "history database can be written; the page can be replaced");
  EXPECT_EQ(lines[1].rfind("vdtool night: resolved January 3001: ", 0), 0u) << lines[1];
  EXPECT_NE(lines[1].find(" battles, 0 empires eliminated, in "), std::string::npos) << lines[1];
  EXPECT_EQ(lines[1].substr(lines[1].find(" s; ")), " s; its console is in game/night.log");
  EXPECT_EQ(lines[2], "vdtool night: recorded January 3001 of game 1 (5 live empires) in " +
                          g.Game() + "/vorandia-history.sqlite; a new game");
  EXPECT_EQ(lines[3], "vdtool night: published the standings page www/vorandia.html");
  EXPECT_EQ(g.Date().monthsRun, 1);
  EXPECT_EQ(g.RecordedMonths(), 1u);
  const std::string page = test::ReadFile(g.Path("www/vorandia.html"));
  EXPECT_NE(page.find("January 3001"), std::string::npos);
  EXPECT_NE(page.find("<svg"), std::string::npos) << "the history's chart";
  // Nothing but the page is left in its directory.
  EXPECT_EQ(test::Snapshot(g.Path("www")).size(), 1u);

  // The history is this game's now: check agrees, and the next night records its month too.
  const test::ProgramResult checked =
      g.Tool({"check", "game", "--history", "--publish", "www/vorandia.html"});
  EXPECT_EQ(checked.status, 0) << checked.out << checked.err;
  Args again = kEverything;
  again.push_back("--again");
  const test::ProgramResult next = g.Night(again);
  EXPECT_EQ(next.status, 0) << next.err;
  EXPECT_EQ(g.Date().monthsRun, 2);
  EXPECT_EQ(g.RecordedMonths(), 2u);
  EXPECT_NE(test::ReadFile(g.Path("www/vorandia.html")).find("February 3001"), std::string::npos);
}

// Every stop before the month: status 1, one line naming the reason, the game byte for byte as
// it was and no log begun; vdtool check with the same targets stops with the same reason.
TEST(Night, AStopBeforeTheMonthChangesNothing) {
  struct Case {
    const char* what;
    std::function<void(NightGame&)> spoil;
    bool needsModes;  // the spoiling is a file mode, which root does not meet
    const char* reason;
  };
  const Case cases[] = {
      {"a history database the board user may only read",
       [](NightGame& g) {
         ASSERT_EQ(g.Tool({"history", "record", "game"}).status, 0);
         chmod((g.Game() + "/vorandia-history.sqlite").c_str(), 0444);
       },
       true, "history database game/vorandia-history.sqlite: Permission denied"},
      {"a history database root left behind",
       [](NightGame& g) {
         ASSERT_EQ(g.Tool({"history", "record", "game"}).status, 0);
         ASSERT_EQ(chown((g.Game() + "/vorandia-history.sqlite").c_str(), 0, 0), 0);
       },
       true, "history database game/vorandia-history.sqlite: Permission denied"},
      {"a history database that is another program's",
       [](NightGame& g) {
         test::WriteFile(g.Game() + "/vorandia-history.sqlite", "plain text");
         g.Own(g.Game() + "/vorandia-history.sqlite");
       },
       false, "history database game/vorandia-history.sqlite: is not a Vorandia history database"},
      {"a history database that holds another game's history",
       [](NightGame& g) {
         ASSERT_EQ(g.Vdnight({"vorandia.cfg"}).status, 0);
         ASSERT_EQ(g.Tool({"new", "other", "--seed", "9"}).status, 0);
         ASSERT_EQ(
             g.Tool({"history", "record", "other", "--db", "game/vorandia-history.sqlite"}).status,
             0);
       },
       false,
       "history database game/vorandia-history.sqlite: holds the history of another game, not "
       "of the one in game (January 3001); give this game's with --history DB"},
      {"a page directory the board user may not write",
       [](NightGame& g) { chmod(g.Path("www").c_str(), 0555); }, true,
       "the page www/vorandia.html cannot be replaced: Permission denied"},
      {"a page that is a directory",
       [](NightGame& g) { fs::create_directories(g.Path("www/vorandia.html")); }, false,
       "the page www/vorandia.html cannot be replaced: it is a directory"},
      {"a page that is a FIFO (or a device, such as /dev/null)",
       [](NightGame& g) { ASSERT_EQ(mkfifo(g.Path("www/vorandia.html").c_str(), 0666), 0); }, false,
       "the page www/vorandia.html cannot be replaced: it is not a regular file"},
      {"a record file the month cannot write",
       [](NightGame& g) { chmod((g.Game() + "/Planet.vda").c_str(), 0444); }, true,
       "Permission denied in module VDNIGHT at address "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NightGame g;
    if (c.needsModes && !g.ModesCount()) continue;
    c.spoil(g);
    const auto before = test::Snapshot(g.Tmp().Path());
    const test::ProgramResult night = g.Night(kEverything);
    EXPECT_EQ(night.status, 1) << night.err;
    EXPECT_EQ(night.out, "");
    EXPECT_EQ(LineCount(night.err), 1) << night.err;
    const std::string reason = StopReason(night.err);
    EXPECT_EQ(reason.rfind(c.reason, 0), 0u) << reason;
    EXPECT_EQ(test::Snapshot(g.Tmp().Path()), before);

    const test::ProgramResult checked =
        g.Tool({"check", "game", "--history", "--publish", "www/vorandia.html"});
    EXPECT_EQ(checked.status, 1) << checked.out << checked.err;
    EXPECT_NE(checked.out.find("\nstop: " + StopReason(night.err) + "\n"), std::string::npos)
        << checked.out;
    EXPECT_EQ(test::Snapshot(g.Tmp().Path()), before);
  }
}

// The stops vdtool check cannot see, met as the month begins (its log, the night's own
// record): status 1 after the check's line, the game and last night's log as they were, what
// was in the way left as it is.
TEST(Night, AStopAsTheMonthBeginsChangesNothing) {
  struct Case {
    const char* what;
    std::function<void(NightGame&)> spoil;
    Args options;
    std::function<std::string(const NightGame&)> reason;
  };
  const std::string notAFile =
      " cannot be written: it is not a regular file (--log - writes the console to standard "
      "output)";
  const Case cases[] = {
      {"the night's record is a directory",
       [](NightGame& g) {
         test::WriteFile(g.Game() + "/night.log", "last night's console");
         fs::create_directories(g.Game() + "/night.last");
       },
       {},
       [](const NightGame& g) {
         return "the night's record " + g.Game() +
                "/night.last cannot be written: Path/File "
                "access error (" +
                g.Game() + "/night.last)";
       }},
      {"a FIFO as the log",
       [](NightGame& g) { mkfifo(g.Path("log").c_str(), 0666); },
       {"--log", "log"},
       [&](const NightGame& g) { return "the log " + g.Path("log") + notAFile; }},
      {"a directory as the log",
       [](NightGame& g) { fs::create_directories(g.Path("log")); },
       {"--log", "log"},
       [](const NightGame& g) {
         return "the log " + g.Path("log") + " cannot be written: it is a directory";
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NightGame g;
    c.spoil(g);
    const auto before = test::Snapshot(g.Tmp().Path());
    Args options = c.options;
    options.insert(options.end(), {"--seed", "3"});
    const test::ProgramResult night = g.Night(options);
    EXPECT_EQ(night.status, 1) << night.err;
    EXPECT_EQ(night.err,
              "vdtool night: checked game: vdnight would complete the run (0 warnings)\n"
              "vdtool night: stop: " +
                  c.reason(g) + "; the month was not run and the game is unchanged\n");
    // The night's record may say a month was begun (it counts only once the game has run it).
    auto after = test::Snapshot(g.Tmp().Path());
    after.erase("game/night.last");
    EXPECT_TRUE(after == before) << "a file changed";
    EXPECT_EQ(g.Date().monthsRun, 0);
    EXPECT_FALSE(test::FileExists(g.Path("log.1")));
  }
}

TEST(Night, AnotherRunOnTheGameStopsItAtOnce) {
  NightGame g;
  const int held = open(g.Game().c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_EQ(flock(held, LOCK_EX | LOCK_NB), 0);
  const auto before = test::Snapshot(g.Tmp().Path());
  const test::ProgramResult night = g.Night(kEverything);
  close(held);
  EXPECT_EQ(night.status, 1);
  EXPECT_NE(StopReason(night.err).find("is in use by another run"), std::string::npos) << night.err;
  EXPECT_EQ(test::Snapshot(g.Tmp().Path()), before);
}

// A night's wait for the readers of the game that tells the test it waits, then goes on only
// when the test says so.
class SignallingClock : public WaitClock {
 public:
  SignallingClock(int waiting, int go) : waiting_(waiting), go_(go) {}
  std::chrono::milliseconds Now() override { return now_; }
  void Wait(std::chrono::milliseconds time) override {
    if (!told_) {
      told_ = true;
      char c = 'w';
      if (write(waiting_, &c, 1) == 1) {
        while (read(go_, &c, 1) < 0 && errno == EINTR) {
        }
      }
    }
    now_ += time;
  }

 private:
  int waiting_, go_;
  bool told_ = false;
  std::chrono::milliseconds now_{0};
};

TEST(Night, TwoNightsWaitingForTheSameReaderResolveOneMonth) {
  NightGame g;
  int waiting[2], goFirst[2], goSecond[2];
  ASSERT_EQ(pipe(waiting) | pipe(goFirst) | pipe(goSecond), 0);
  SignallingClock first(waiting[1], goFirst[0]), second(waiting[1], goSecond[0]);
  NightSeams seamsFirst, seamsSecond;
  seamsFirst.wait = &first;
  seamsSecond.wait = &second;
  // --again: the same-day rule alone would stop the second; the lock must.
  const Args options = {"--seed", "3", "--again"};
  // The reader is a process of its own: a lock this process held would be the nights' too,
  // through the descriptor each inherits.
  int held[2], release[2];
  ASSERT_EQ(pipe(held) | pipe(release), 0);
  const pid_t reader = fork();
  if (reader == 0) {
    const int dir = open(g.Game().c_str(), O_RDONLY | O_DIRECTORY);
    char c = dir >= 0 && flock(dir, LOCK_SH | LOCK_NB) == 0 ? 'r' : 'x';
    if (write(held[1], &c, 1) != 1 || read(release[0], &c, 1) != 1) _exit(1);
    _exit(0);
  }
  char lock = 0;
  ASSERT_EQ(read(held[0], &lock, 1), 1);
  ASSERT_EQ(lock, 'r');
  // Both started from this thread: a child forked beside other threads may hang.
  const auto a = g.StartNightHere(options, seamsFirst);
  const auto b = g.StartNightHere(options, seamsSecond);
  // Both wait for the reader; then the first has the game to itself, and the second takes the
  // lock only after the first's month is done.
  for (int told = 0; told < 2; ++told) {
    pollfd wait = {waiting[0], POLLIN, 0};
    ASSERT_EQ(poll(&wait, 1, 60000), 1) << "a night did not wait for the reader";
    char c;
    ASSERT_EQ(read(waiting[0], &c, 1), 1);
  }
  ASSERT_EQ(write(release[1], "g", 1), 1);
  ASSERT_EQ(waitpid(reader, nullptr, 0), reader);
  ASSERT_EQ(write(goFirst[1], "g", 1), 1);
  const test::ProgramResult one = a->Wait();
  ASSERT_EQ(write(goSecond[1], "g", 1), 1);
  const test::ProgramResult two = b->Wait();
  for (int fd : {waiting[0], waiting[1], goFirst[0], goFirst[1], goSecond[0], goSecond[1], held[0],
                 held[1], release[0], release[1]})
    close(fd);
  EXPECT_EQ(one.status, 0) << one.err;
  EXPECT_EQ(two.status, 1) << two.err;
  EXPECT_NE(StopReason(two.err).find("is in use by another run"), std::string::npos) << two.err;
  EXPECT_EQ(g.Date().monthsRun, 1);
}

TEST(Night, BadOptionsAreStatusTwo) {
  NightGame g;
  const auto before = test::Snapshot(g.Tmp().Path());
  for (const Args& options : {Args{"--after"}, Args{"--all"}, Args{"--seed", "x"}}) {
    const test::ProgramResult night = g.Night(options);
    EXPECT_EQ(night.status, 2);
    EXPECT_EQ(night.err.rfind("vdtool: ", 0), 0u) << night.err;
  }
  EXPECT_EQ(test::Snapshot(g.Tmp().Path()), before);
}

// A step after the month that fails leaves the month standing, resolved once: status 3 and the
// line to run instead of the night; that line then does the rest, as often as it is run.
TEST(Night, AFailedRecordingLeavesTheMonthStandingAndAfterCompletesIt) {
  NightGame g;
  const std::string db = g.Game() + "/vorandia-history.sqlite";
  NightSeams seams;
  seams.beforeStep = [&](NightStep step) {
    if (step == NightStep::kHistory) test::WriteFile(db, "not a database, put there meanwhile");
  };
  const test::ProgramResult night = g.NightHere(kEverything, seams);
  ASSERT_EQ(night.status, 3) << night.err;
  const std::string last = night.err.substr(night.err.rfind("vdtool night: "));
  EXPECT_EQ(last.rfind("vdtool night: recording the month in the history failed: history "
                       "database " +
                           db + ": is not a Vorandia history database",
                       0),
            0u)
      << last;
  const std::string advice =
      ". The month (January 3001) stands: do not run the night again; fix the cause, then run: "
      "vdtool night game --after --history --publish www/vorandia.html\n";
  ASSERT_GE(last.size(), advice.size());
  EXPECT_EQ(last.substr(last.size() - advice.size()), advice);
  EXPECT_EQ(g.Date().monthsRun, 1);
  EXPECT_FALSE(test::FileExists(g.Path("www/vorandia.html")));

  fs::remove(db);
  for (int time = 1; time <= 2; ++time) {
    SCOPED_TRACE(time);
    const test::ProgramResult after =
        g.Tool({"night", "game", "--after", "--history", "--publish", "www/vorandia.html"});
    EXPECT_EQ(after.status, 0) << after.err;
    EXPECT_EQ(LineCount(after.err), 2) << after.err;
    EXPECT_EQ(g.Date().monthsRun, 1);
    EXPECT_EQ(g.RecordedMonths(), 1u);
    EXPECT_TRUE(test::FileExists(g.Path("www/vorandia.html")));
  }
  // The night itself is not run twice the same day.
  EXPECT_EQ(g.Night(kEverything).status, 1);
  EXPECT_EQ(g.Date().monthsRun, 1);
}

// --after meets the checks of the steps it does: a stop there leaves the month standing
// (status 3, not 1: the month is played) with the line to run once the cause is mended.
TEST(Night, AfterStopsWhereItsStepsCannotBeDoneAndTheMonthStands) {
  NightGame g;
  ASSERT_EQ(g.Night(kEverything).status, 0);
  fs::remove(g.Path("www/vorandia.html"));
  fs::create_directories(g.Path("www/vorandia.html"));
  const Args after = {"night", "game", "--after", "--history", "--publish", "www/vorandia.html"};
  const test::ProgramResult stopped = g.Tool(after);
  EXPECT_EQ(stopped.status, 3) << stopped.err;
  EXPECT_EQ(stopped.err,
            "vdtool night: the steps after the month cannot be done: the page www/vorandia.html "
            "cannot be replaced: it is a directory. The month (January 3001) stands: do not run "
            "the night again; fix the cause, then run: vdtool night game --after --history "
            "--publish www/vorandia.html\n");
  EXPECT_EQ(g.Date().monthsRun, 1);
  EXPECT_EQ(g.RecordedMonths(), 1u);

  fs::remove(g.Path("www/vorandia.html"));
  const test::ProgramResult done = g.Tool(after);
  EXPECT_EQ(done.status, 0) << done.err;
  EXPECT_EQ(g.Date().monthsRun, 1);
  EXPECT_EQ(g.RecordedMonths(), 1u);
  EXPECT_TRUE(test::FileExists(g.Path("www/vorandia.html")));
}

// Killed between the month and the history (a crash, a power cut), the night leaves the month
// resolved and the lock free; --after records it, and the night counts it as tonight's.
TEST(Night, ACrashAfterTheMonthLeavesItResolvedAndAfterRepairsIt) {
  NightGame g;
  NightSeams seams;
  seams.beforeStep = [](NightStep step) {
    if (step == NightStep::kHistory) raise(SIGKILL);
  };
  const test::ProgramResult night = g.NightHere(kEverything, seams);
  ASSERT_EQ(night.status, -1) << night.err;
  EXPECT_EQ(g.Date().monthsRun, 1);
  EXPECT_EQ(g.RecordedMonths(), 0u);
  EXPECT_FALSE(test::FileExists(g.Path("www/vorandia.html")));

  const test::ProgramResult again = g.Night(kEverything);
  EXPECT_EQ(again.status, 1);
  EXPECT_NE(again.err.find("a month was resolved today already"), std::string::npos) << again.err;
  const test::ProgramResult after =
      g.Tool({"night", "game", "--after", "--history", "--publish", "www/vorandia.html"});
  EXPECT_EQ(after.status, 0) << after.err;
  EXPECT_EQ(g.Date().monthsRun, 1);
  EXPECT_EQ(g.RecordedMonths(), 1u);
  EXPECT_TRUE(test::FileExists(g.Path("www/vorandia.html")));
}

// Local noon of a day in 2031, plus `minutes`.
std::time_t LocalTime(int day, int hour, int minute) {
  std::tm t{};
  t.tm_year = 2031 - 1900;
  t.tm_mon = 4;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_isdst = -1;
  return std::mktime(&t);
}

TEST(Night, ASecondMonthTheSameDayNeedsAgain) {
  NightGame g;
  const struct {
    const char* what;
    std::time_t now;
    bool again;
    int status;
    int16_t monthsRun;
  } nights[] = {
      {"the first night", LocalTime(4, 4, 0), false, 0, 1},
      {"the same day, late", LocalTime(4, 23, 59), false, 1, 1},
      {"the same day with --again", LocalTime(4, 23, 59), true, 0, 2},
      {"past midnight, a missed night caught up", LocalTime(5, 0, 1), false, 0, 3},
      {"the night after, on time", LocalTime(6, 4, 0), false, 0, 4},
  };
  for (const auto& night : nights) {
    SCOPED_TRACE(night.what);
    NightSeams seams;
    seams.now = [&] { return night.now; };
    Args options = {"--seed", "1"};
    if (night.again) options.push_back("--again");
    const auto before = test::Snapshot(g.Game());
    const test::ProgramResult result = g.NightHere(options, seams);
    EXPECT_EQ(result.status, night.status) << result.err;
    EXPECT_EQ(g.Date().monthsRun, night.monthsRun);
    if (night.status == 1) {
      EXPECT_EQ(StopReason(result.err),
                "a month was resolved today already, at 2031-05-04 04:00:00 (the game is at "
                "January 3001); the next one runs tomorrow, or now with --again");
      EXPECT_EQ(test::Snapshot(g.Game()), before);
    }
  }
}

// The log is the month's console byte for byte as vdnight prints it, replaced each night with
// the night before kept; --log - puts it on standard output instead.
TEST(Night, TheLogHoldsVdnightsConsoleAndKeepsTheNightBefore) {
  const Args busy = {"--systems", "300",      "--empires", "60",     "--players",
                     "60",        "--fleets", "busy",      "--seed", "8"};
  NightGame night(busy);
  NightGame plain(busy);
  NightGame shown(busy);
  const auto vdnight = [](const NightGame& g, const std::string& seed) {
    test::ProgramLimits limits;
    limits.user = g.User();
    return test::RunProgram(VDNIGHT_PATH, {"--seed", seed, "vorandia.cfg"}, g.Game(), limits);
  };
  std::string first;
  for (const std::string seed : {"11", "12"}) {
    SCOPED_TRACE(seed);
    const test::ProgramResult ran = night.Night({"--seed", seed, "--again"});
    ASSERT_EQ(ran.status, 0) << ran.err;
    EXPECT_EQ(ran.out, "");
    const test::ProgramResult expected = vdnight(plain, seed);
    ASSERT_EQ(expected.status, 0);
    if (first.empty()) {
      EXPECT_NE(expected.out.find("Battle!"), std::string::npos);
    }
    EXPECT_EQ(test::ReadFile(night.Game() + "/night.log"), expected.out);
    if (!first.empty()) {
      EXPECT_EQ(test::ReadFile(night.Game() + "/night.log.1"), first);
    }
    first = expected.out;
    const test::ProgramResult onOutput = shown.Night({"--seed", seed, "--again", "--log", "-"});
    EXPECT_EQ(onOutput.out, expected.out);
    EXPECT_FALSE(test::FileExists(shown.Game() + "/night.log"));
  }
  for (const char* file : {"Empire.vda", "Planet.vda", "Squadron.vda", "Message.Vda", "Today.Vda",
                           "vdbull.ans", "vdbull.txt"}) {
    EXPECT_EQ(test::ReadFile(night.Game() + "/" + file), test::ReadFile(plain.Game() + "/" + file))
        << file;
  }
}

// Someone else's link where the log goes is moved aside with last night's log, never written
// through: what it names keeps its bytes.
TEST(Night, ALinkPlantedAsTheLogIsNeverWrittenThrough) {
  NightGame g;
  const std::string victim = g.Path("victim.txt");
  test::WriteFile(victim, "keep me\n");
  chmod(victim.c_str(), 0666);
  ASSERT_EQ(symlink(victim.c_str(), (g.Game() + "/night.log").c_str()), 0);
  const test::ProgramResult night = g.Night({"--seed", "4"});
  ASSERT_EQ(night.status, 0) << night.err;
  EXPECT_EQ(test::ReadFile(victim), "keep me\n");
  struct stat st {};
  ASSERT_EQ(lstat((g.Game() + "/night.log").c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_NE(test::ReadFile(g.Game() + "/night.log").find("Done!"), std::string::npos);
  ASSERT_EQ(lstat((g.Game() + "/night.log.1").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
}

// The biggest galaxy in its busiest month prints about a million battle lines; the night's own
// lines stay a handful, and the battles it counts are the log's.
TEST(Night, StandardErrorStaysShortOnTheLargestBusyGalaxy) {
  NightGame g({"--systems", "32767", "--empires", "32767", "--players", "32767", "--fleets", "busy",
               "--seed", "26"});
  const test::ProgramResult night = g.Night(kEverything);
  ASSERT_EQ(night.status, 0) << night.err;
  EXPECT_EQ(night.out, "");
  EXPECT_LE(LineCount(night.err), 12) << night.err;
  const std::string log = test::ReadFile(g.Game() + "/night.log");
  long battles = 0;
  for (size_t at = log.find("Battle!"); at != std::string::npos; at = log.find("Battle!", at + 1))
    ++battles;
  EXPECT_GT(battles, 900000);
  EXPECT_NE(night.err.find(": " + std::to_string(battles) + " battles, "), std::string::npos)
      << night.err;
}

}  // namespace
}  // namespace vd
