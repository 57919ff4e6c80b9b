// SPDX-License-Identifier: MIT
// vdtool history: a game's months recorded after real nights, checked against the bulletins,
// and the standings page with its chart and hall of fame.
#include "history/history.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <sstream>

#include "game/journal.h"
#include "game/store.h"
#include "platform/directory_lock.h"
#include "platform/fs.h"
#include "support/game_builder.h"
#include "support/test_support.h"
#include "text/text_functions.h"
#include "tool/json_reader.h"
#include "tool/new_game.h"
#include "tool/tool_run.h"

namespace vd {
namespace {

using test::GameBuilder;
using test::ParseJson;
using test::TempDir;
using test::Tool;

struct BulletinRow {
  long number = 0;
  std::string name;  // the 25 bytes without the trailing blanks
  long planets = 0;
  long score = 0;
};

// The listed rows of a plain standings bulletin.
std::vector<BulletinRow> BulletinRows(const std::string& bulletin) {
  std::vector<BulletinRow> rows;
  size_t at = bulletin.find("~\r\n");
  if (at == std::string::npos) return rows;
  at += 3;
  for (size_t end; (end = bulletin.find("\r\n", at)) != std::string::npos && end - at == 61;
       at = end + 2) {
    const std::string line = bulletin.substr(at, 61);
    BulletinRow row;
    row.number = std::stol(line.substr(18, 3));
    row.name = line.substr(22, 25);
    while (!row.name.empty() && row.name.back() == ' ') row.name.pop_back();
    row.planets = std::stol(line.substr(47, 4));
    row.score = std::stol(line.substr(51, 10));
    rows.push_back(row);
  }
  return rows;
}

std::set<long> EliminatedIn(const std::string& empireFile) {
  std::set<long> out;
  for (size_t at = 0; at + Empire::kLength <= empireFile.size(); at += Empire::kLength) {
    if (IsEliminatedPlayer(Empire::Decode(empireFile.substr(at, Empire::kLength)).playerName)) {
      out.insert(static_cast<long>(at / Empire::kLength + 1));
    }
  }
  return out;
}

test::ProgramResult Vdtool(const std::vector<std::string>& args, const std::string& cwd,
                           const test::ProgramLimits& limits = {}) {
  return test::RunProgram(VDTOOL_PATH, args, cwd, limits);
}

TEST(History, AYearOfNightsIsRecordedAsTheBulletinsShowedIt) {
  TempDir tmp;
  const std::string game = tmp / "game";
  CreateGame(game, MakeNewGame({.systems = 40, .empires = 14, .players = 13, .seed = 8}));
  std::vector<std::vector<BulletinRow>> bulletins;
  std::vector<std::set<long>> eliminated = {{}};
  for (int month = 1; month <= 12; ++month) {
    SCOPED_TRACE("month " + std::to_string(month));
    ASSERT_EQ(test::RunProgram(VDNIGHT_PATH,
                               {"--seed", std::to_string(300 + month), "vorandia.cfg"}, game)
                  .status,
              0);
    const auto recorded = Vdtool({"history", "record", "."}, game);
    ASSERT_EQ(recorded.status, 0) << recorded.err;
    EXPECT_NE(recorded.out.find(month == 1 ? "; a new game" : "of game 1 ("), std::string::npos)
        << recorded.out;
    bulletins.push_back(BulletinRows(test::ReadFile(game + "/vdbull.txt")));
    ASSERT_FALSE(bulletins.back().empty());
    eliminated.push_back(EliminatedIn(test::ReadFile(game + "/Empire.vda")));
  }
  // Recording the last month again changes nothing but says so.
  const auto again = Vdtool({"history", "record", "."}, game);
  EXPECT_NE(again.out.find("replaces the month recorded before"), std::string::npos);

  HistoryDb db(game + "/" + kHistoryFile, HistoryDb::Mode::kRead);
  ASSERT_EQ(db.Games().size(), 1u);
  const std::vector<MonthSummary> months = db.Months(1);
  ASSERT_EQ(months.size(), 12u);
  for (size_t m = 0; m < 12; ++m) {
    SCOPED_TRACE("month " + std::to_string(m + 1));
    EXPECT_EQ(months[m].date.month, static_cast<int16_t>(m + 1));
    EXPECT_EQ(months[m].date.year, 3001);
    EXPECT_EQ(months[m].leader, bulletins[m][0].number);
    EXPECT_EQ(months[m].leaderScore, bulletins[m][0].score);
    // Every listed row is that empire's recorded month.
    for (const BulletinRow& row : bulletins[m]) {
      const std::vector<CourseMonth> course = db.Course(1, row.number);
      const auto it = std::find_if(course.begin(), course.end(), [&](const CourseMonth& c) {
        return c.date.month == static_cast<int16_t>(m + 1);
      });
      ASSERT_NE(it, course.end()) << "empire " << row.number;
      EXPECT_EQ(it->empire.score, row.score);
      EXPECT_EQ(it->empire.systems, row.planets);
      EXPECT_EQ(it->empire.empireCp437, row.name);
    }
    // The empires eliminated this month, no more, no fewer.
    std::set<long> fresh;
    for (const long e : eliminated[m + 1]) {
      if (!eliminated[m].count(e)) fresh.insert(e);
    }
    EXPECT_EQ(months[m].eliminations, static_cast<long>(m == 0 ? 0 : fresh.size()));
  }
  // What a sysop reads fits an 80-column terminal.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"history", "show", "."},
        std::vector<std::string>{"history", "show", ".", "--empire", "3"}}) {
    std::istringstream lines(Vdtool(args, game).out);
    for (std::string line; std::getline(lines, line);) {
      size_t columns = 0;
      for (const char c : line) columns += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
      EXPECT_LE(columns, 80u) << line;
    }
  }
  const auto shown = Vdtool({"history", "show", ".", "--empire", "3", "--json"}, game);
  ASSERT_EQ(shown.status, 0) << shown.err;
  EXPECT_EQ(ParseJson(shown.out).at("course").size(), 12u);
}

TEST(History, AVictoryEntersTheHallOfFameAndANewGameFollows) {
  TempDir tmp;
  GameBuilder g = GameBuilder::Small();
  for (Planet& p : g.planets) p.owner = 1;
  g.WriteTo(tmp.Path());
  ASSERT_EQ(test::RunProgram(VDNIGHT_PATH, {"--seed", "1", "vorandia.cfg"}, tmp.Path()).status, 0);
  ASSERT_NE(test::ReadFile(tmp / "vdbull.txt").find("HAS CONQUERED THE GALAXY!"),
            std::string::npos);
  const auto recorded = Tool({"history", "record", tmp.Path()});
  ASSERT_EQ(recorded.status, 0) << recorded.err;
  EXPECT_NE(recorded.out.find("Hall of fame: Red (empire 1) has conquered the galaxy"),
            std::string::npos)
      << recorded.out;

  // The sysop starts again: a new galaxy of the same size, recorded into the same database.
  TempDir next;
  GameBuilder::Small().WriteTo(next.Path());
  ASSERT_EQ(test::RunProgram(VDNIGHT_PATH, {"--seed", "2", "vorandia.cfg"}, next.Path()).status, 0);
  const auto second = Tool({"history", "record", next.Path(), "--db", tmp / kHistoryFile});
  ASSERT_EQ(second.status, 0) << second.err;
  EXPECT_NE(second.out.find("of game 2"), std::string::npos) << second.out;

  const auto shown = Tool({"history", "show", tmp.Path(), "--json"});
  ASSERT_EQ(shown.status, 0) << shown.err;
  const nlohmann::json json = ParseJson(shown.out);
  EXPECT_EQ(json.at("games").size(), 2u);
  ASSERT_EQ(json.at("hallOfFame").size(), 1u);
  const nlohmann::json& winner = json.at("hallOfFame").at(0);
  EXPECT_EQ(winner.at("number").get<double>(), 1);
  EXPECT_EQ(winner.at("empire").get<std::string>(), "Red");
  EXPECT_EQ(winner.at("player").get<std::string>(), "Ann");
  EXPECT_EQ(winner.at("game").get<double>(), 1);
  const auto table = Tool({"history", "show", tmp.Path()});
  EXPECT_NE(table.out.find("Hall of fame:\n"), std::string::npos) << table.out;
}

TEST(History, AFailedRecordingLeavesTheMonthsAsTheyWere) {
  TempDir tmp;
  CreateGame(tmp / "game", MakeNewGame({.systems = 30, .empires = 12, .players = 12, .seed = 4}));
  const std::string game = tmp / "game";
  ASSERT_EQ(test::RunProgram(VDNIGHT_PATH, {"--seed", "1", "vorandia.cfg"}, game).status, 0);
  ASSERT_EQ(Vdtool({"history", "record", "."}, game).status, 0);
  ASSERT_EQ(test::RunProgram(VDNIGHT_PATH, {"--seed", "2", "vorandia.cfg"}, game).status, 0);
  const auto before = Tool({"history", "show", game, "--json"});

  struct Case {
    std::string name;
    std::vector<std::string> args;
    test::ProgramLimits limits;
    std::string says;
  };
  const std::vector<Case> cases = {
      {"a full disk", {"history", "record", "."}, {.fileSize = 2048}, "Disk full"},
      // A recording refused on its way leaves no new database behind.
      {"a full disk for a new database",
       {"history", "record", ".", "--db", "new.sqlite"},
       {.fileSize = 2048},
       "vdtool: history database new.sqlite: "},
      {"a configuration that is not there",
       {"history", "record", ".", "nothing.cfg"},
       {},
       "no configuration file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto failed = Vdtool(c.args, game, c.limits);
    EXPECT_EQ(failed.status, 1);
    EXPECT_NE(failed.err.find(c.says), std::string::npos) << failed.err;
    EXPECT_EQ(std::count(failed.err.begin(), failed.err.end(), '\n'), 1) << failed.err;
    EXPECT_EQ(Tool({"history", "show", game, "--json"}).out, before.out);
    EXPECT_FALSE(test::FileExists(game + "/new.sqlite"));
    EXPECT_FALSE(test::FileExists(game + "/new.sqlite-journal"));
  }
  ASSERT_EQ(Vdtool({"history", "record", "."}, game).status, 0);
  EXPECT_EQ(ParseJson(Tool({"history", "show", game, "--json"}).out).at("months").size(), 2u);
}

TEST(History, TheChartNamesStayInertAndThePageWithoutItIsUnchanged) {
  TempDir dir;
  GameBuilder g = GameBuilder::Small();
  StoreField(g.empires[0].empireName, "</text></svg><b>x");
  StoreField(g.empires[1].empireName, "<script>alert(1)</script>");
  g.empires[0].score = 10;
  g.empires[1].score = 20;
  g.WriteTo(dir.Path());
  const std::string plainPage = Tool({"standings", dir.Path(), "--html"}).out;
  const auto none = Tool({"standings", dir.Path(), "--html", "--history"});
  EXPECT_EQ(none.status, 1);
  EXPECT_NE(none.err.find("not found; vdtool history record makes it"), std::string::npos);

  ASSERT_EQ(Tool({"history", "record", dir.Path()}).status, 0);
  EXPECT_EQ(Tool({"standings", dir.Path(), "--html"}).out, plainPage);
  EXPECT_EQ(plainPage.find("<svg"), std::string::npos);
  const auto page = Tool({"standings", dir.Path(), "--html", "--history"});
  ASSERT_EQ(page.status, 0) << page.err;
  const std::string& html = page.out;
  EXPECT_EQ(html.find("<script"), std::string::npos);
  EXPECT_EQ(html.find("<b>"), std::string::npos);
  EXPECT_NE(html.find("<li><span class=\"key k1\"></span>2 &lt;script&gt;alert(1)&lt;/script&gt;"
                      "</li>"),
            std::string::npos)
      << html;
  EXPECT_NE(html.find("<title>1 &lt;/text&gt;&lt;/svg&gt;&lt;b&gt;x</title>"), std::string::npos);
  size_t lines = 0;
  for (size_t at = html.find("<polyline"); at != std::string::npos;
       at = html.find("<polyline", at + 1)) {
    ++lines;
  }
  EXPECT_EQ(lines, 2u);
  EXPECT_NE(html.find("<h2>Hall of fame</h2>\n<p class=\"none\">No game has been won yet.</p>"),
            std::string::npos);
  EXPECT_EQ(html.find("src="), std::string::npos);
  EXPECT_EQ(html.find("href="), std::string::npos);
}

// The chart shows only the recorded months of the game on the page; another galaxy's months
// never appear in it, while the hall of fame is every game's.
TEST(History, TheChartKeepsToTheGameOnThePage) {
  TempDir won, other;
  GameBuilder g = GameBuilder::Small();
  for (Planet& p : g.planets) p.owner = 1;
  g.WriteTo(won.Path());
  ASSERT_EQ(test::RunProgram(VDNIGHT_PATH, {"--seed", "1", "vorandia.cfg"}, won.Path()).status, 0);
  ASSERT_EQ(Tool({"history", "record", won.Path()}).status, 0);
  GameBuilder bigger = GameBuilder::Small();
  bigger.config = GameBuilder::Config("5", "2");
  bigger.WriteTo(other.Path());
  const auto page =
      Tool({"standings", other.Path(), "--html", "--history", "--db", won / kHistoryFile});
  ASSERT_EQ(page.status, 0) << page.err;
  EXPECT_NE(page.out.find("No month of this game is recorded yet."), std::string::npos);
  EXPECT_EQ(page.out.find("<svg"), std::string::npos);
  EXPECT_NE(page.out.find("<td class=\"name\">Red</td>"), std::string::npos) << page.out;
}

// The game is read as the next vdnight finds it (the journal rolled back in memory), under its
// lock, and left as it was.
TEST(History, RecordsTheGameAsTheRollBackLeavesItUnderTheNightsLock) {
  TempDir dir;
  GameBuilder::Small().WriteTo(dir.Path());
  const std::string whole = test::ReadFile(dir / kEmpireFile);
  test::WriteFile(dir / kEmpireFile, whole.substr(0, 100));  // the crash came halfway
  std::map<std::string, JournalEntry> entries;
  entries[kEmpireFile] = {kEmpireFile, true, whole};
  test::WriteFile(dir / GameStore::kJournalName, EncodeJournal(entries));
  const auto before = test::Snapshot(dir.Path());

  TempDir elsewhere;
  const std::string db = elsewhere / "history.sqlite";
  {
    const auto disk = MakePosixFs();
    InstantClock clock;
    const auto lock = LockForRun(*disk, clock, dir.Path());
    const auto locked = Vdtool({"history", "record", dir.Path(), "--db", db}, dir.Path());
    EXPECT_EQ(locked.status, 1);
    EXPECT_NE(locked.err.find("Permission denied"), std::string::npos) << locked.err;
    EXPECT_FALSE(test::FileExists(db));
  }
  const auto recorded = Tool({"history", "record", dir.Path(), "--db", db});
  ASSERT_EQ(recorded.status, 0) << recorded.err;
  EXPECT_EQ(recorded.err, "vdtool: an interrupted run will be rolled back by the next vdnight\n");
  EXPECT_NE(recorded.out.find("(2 live empires)"), std::string::npos) << recorded.out;
  const nlohmann::json course =
      ParseJson(Tool({"history", "show", dir.Path(), "--db", db, "--empire", "2", "--json"}).out);
  ASSERT_EQ(course.at("course").size(), 1u);
  EXPECT_EQ(course.at("course").at(0).at("player").get<std::string>(), "Bob");
  EXPECT_TRUE(test::Snapshot(dir.Path()) == before) << "the game directory changed";
}

// The history's command lines that cannot be carried out: status 2, the one line that says why,
// and no database made.
TEST(History, UnusableCommandLinesSayWhyAndMakeNothing) {
  TempDir tmp;
  struct Case {
    std::vector<std::string> args;
    std::string why;
  };
  const Case cases[] = {
      {{"history"}, "history needs record or show"},
      {{"history", "list", tmp.Path()}, "history needs record or show, not 'list'"},
      {{"history", "show"}, "history show needs exactly one directory"},
      {{"history", "record", tmp.Path(), "--json"}, "unknown option for history record: --json"},
      {{"history", "show", tmp.Path(), "--empire", "0"}, ""},
      {{"standings", tmp.Path(), "--history"}, "standings --history goes with --html"},
      {{"standings", tmp.Path(), "--html", "--db", tmp / "h.sqlite"},
       "standings --db goes with --history"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    const auto result = Tool(c.args);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    if (!c.why.empty()) {
      EXPECT_EQ(result.err, "vdtool: " + c.why + "\nTry 'vdtool --help'.\n");
    }
    EXPECT_TRUE(test::Snapshot(tmp.Path()).empty());
  }
}

// Two games of one size, started by vdtool new with other seeds: the second is a game of its
// own in the first one's database, and its page shows no history of the first.
TEST(History, TwoGamesOfOneSizeStayApart) {
  TempDir tmp;
  const std::string first = tmp / "first", second = tmp / "second";
  CreateGame(first, MakeNewGame({.systems = 30, .empires = 12, .players = 12, .seed = 4}));
  CreateGame(second, MakeNewGame({.systems = 30, .empires = 12, .players = 12, .seed = 5}));
  const std::string db = first + "/" + kHistoryFile;
  ASSERT_TRUE(test::NightsRecorded(first, 3));
  ASSERT_EQ(test::RunProgram(VDNIGHT_PATH, {"--seed", "1", "vorandia.cfg"}, second).status, 0);
  const auto unrecorded = Tool({"standings", second, "--html", "--history", "--db", db});
  ASSERT_EQ(unrecorded.status, 0) << unrecorded.err;
  EXPECT_NE(unrecorded.out.find("No month of this game is recorded yet."), std::string::npos);
  EXPECT_EQ(unrecorded.out.find("<svg"), std::string::npos);

  const auto recorded = Tool({"history", "record", second, "--db", db});
  ASSERT_EQ(recorded.status, 0) << recorded.err;
  EXPECT_NE(recorded.out.find("of game 2 ("), std::string::npos) << recorded.out;
  EXPECT_NE(recorded.out.find("; a new game"), std::string::npos) << recorded.out;
  EXPECT_NE(Tool({"standings", second, "--html", "--history", "--db", db})
                .out.find("Scores over 1 month"),
            std::string::npos);
  EXPECT_NE(Tool({"standings", first, "--html", "--history"}).out.find("Scores over 3 months"),
            std::string::npos);
  // The first game's next month is still the first game's.
  ASSERT_EQ(test::RunProgram(VDNIGHT_PATH, {"--seed", "4", "vorandia.cfg"}, first).status, 0);
  EXPECT_NE(Vdtool({"history", "record", "."}, first).out.find("of game 1 ("), std::string::npos);
}

// A web server's user may read the database but not write it or its directory: every report
// reads, also while the owner records into it.
TEST(History, AReaderThatMayOnlyReadReadsWhileARecordingRuns) {
  const int64_t user = test::UnprivilegedUser();
  if (geteuid() != 0) GTEST_SKIP() << "needs root, whose database another user only reads";
  if (user < 0) GTEST_SKIP() << test::UnprivilegedAccount().whyNone;
  TempDir tmp;
  chmod(tmp.Path().c_str(), 0755);
  const std::string vdtool = VDTOOL_PATH;
  const std::string game = tmp / "game", copy = tmp / "copy";
  CreateGame(game, MakeNewGame({.systems = 30, .empires = 12, .players = 12, .seed = 4}));
  ASSERT_EQ(test::RunProgram(VDNIGHT_PATH, {"--seed", "1", "vorandia.cfg"}, game).status, 0);
  std::filesystem::copy(game, copy);
  const std::string db = game + "/" + kHistoryFile;
  ASSERT_EQ(Tool({"history", "record", game}).status, 0);
  for (const auto& entry : std::filesystem::recursive_directory_iterator(tmp.Path())) {
    chmod(entry.path().c_str(), entry.is_directory() ? 0755 : 0644);
  }
  ASSERT_NE(access(db.c_str(), W_OK), -1);  // root's own file

  // The owner records the same month again and again (each a write of the whole month) while
  // the reader reads; a cross-built vdtool through its emulator.
  std::string record;
#ifdef VD_PROGRAM_LAUNCHER
  for (const char* word : {VD_PROGRAM_LAUNCHER}) record += "'" + std::string(word) + "' ";
#endif
  record += "'" + vdtool + "' history record '" + copy + "' --db '" + db + "'";
  const std::string loop =
      "for i in 1 2 3 4 5 6 7 8 9 10; do " + record + " >/dev/null || exit 1; done";
  pid_t recorder = 0;
  const char* argv[] = {"/bin/sh", "-c", loop.c_str(), nullptr};
  ASSERT_EQ(posix_spawn(&recorder, "/bin/sh", nullptr, nullptr, const_cast<char**>(argv), environ),
            0);
  test::ProgramLimits asUser;
  asUser.user = user;
  const std::vector<std::vector<std::string>> reports = {
      {"history", "show", "."},
      {"history", "show", ".", "--json"},
      {"history", "show", ".", "--empire", "1", "--json"},
      {"standings", ".", "--html", "--history"},
      {"standings", ".", "--json"},
  };
  for (int round = 0; round < 4; ++round) {
    for (const auto& args : reports) {
      SCOPED_TRACE(args.back());
      const auto read = test::RunProgram(vdtool, args, game, asUser);
      EXPECT_EQ(read.status, 0) << read.err;
      EXPECT_EQ(read.err, "");
    }
  }
  int status = 0;
  ASSERT_EQ(waitpid(recorder, &status, 0), recorder);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  const auto page =
      test::RunProgram(vdtool, {"standings", ".", "--html", "--history"}, game, asUser);
  EXPECT_NE(page.out.find("Scores over 1 month"), std::string::npos) << page.out << page.err;
  // Nothing was left beside the database.
  EXPECT_FALSE(test::FileExists(db + "-journal"));
  EXPECT_FALSE(test::FileExists(db + "-wal"));
}

// The attribute `name` of an element starting at `at`.
std::string Attribute(const std::string& html, size_t at, const std::string& name) {
  const size_t start = html.find(name + "=\"", at) + name.size() + 2;
  return html.substr(start, html.find('"', start) - start);
}

double LabelValue(const std::string& text) {
  double v = std::stod(text);
  if (text.back() == 'k') v *= 1e3;
  if (text.back() == 'M') v *= 1e6;
  return v;
}

// Every drawn line is visible, capped with a note, and read back through the axis labels it
// gives the scores history show gives, within the drawing's resolution.
TEST(History, TheChartDrawsWhatHistoryShowSays) {
  TempDir tmp;
  const std::string game = tmp / "game";
  CreateGame(game, MakeNewGame({.systems = 60, .empires = 25, .players = 25, .seed = 6}));
  ASSERT_TRUE(test::NightsRecorded(game, 4));
  const auto page = Tool({"standings", game, "--html", "--history", "--all"});
  ASSERT_EQ(page.status, 0) << page.err;
  const std::string& html = page.out;
  EXPECT_NE(html.find("The chart draws the first 20 of the 25 empires listed; 5 are left out. "
                      "One empire's scores, month by month: vdtool history show DIR --empire N."),
            std::string::npos);
  // The score axis: its labels' values at their heights (a label sits 5 units below its tick).
  std::vector<std::pair<double, double>> ticks;  // (y, value)
  for (size_t at = html.find("<text class=\"score\""); at != std::string::npos;
       at = html.find("<text class=\"score\"", at + 1)) {
    const size_t text = html.find('>', at) + 1;
    ticks.emplace_back(std::stod(Attribute(html, at, "y")) - 5,
                       LabelValue(html.substr(text, html.find('<', text) - text)));
    EXPECT_LT(std::stod(Attribute(html, at, "x")), 66 - 2) << "a label touches the axis";
  }
  ASSERT_GE(ticks.size(), 3u);
  const auto [yHigh, high] = ticks.back();
  const auto [yLow, low] = ticks.front();
  EXPECT_GT(low, 0) << "the axis fits the data, not 0 to the top";
  const double perUnit = (high - low) / (yLow - yHigh);
  const auto json = ParseJson(Tool({"standings", game, "--json", "--all"}).out);
  size_t lines = 0;
  for (size_t at = html.find("<g class=\"s"); at != std::string::npos;
       at = html.find("<g class=\"s", at + 1), ++lines) {
    const std::string kind = Attribute(html, at, "class");
    SCOPED_TRACE(kind);
    EXPECT_EQ(kind, "s" + std::to_string(lines + 1));
    // A colour of its own kind for the line and its legend swatch.
    EXPECT_NE(html.find("svg.chart g." + kind + " { stroke: #"), std::string::npos);
    EXPECT_NE(html.find("span.k" + std::to_string(lines + 1) + " { border-top-color: #"),
              std::string::npos);
    EXPECT_NE(html.find("<li><span class=\"key k" + std::to_string(lines + 1) + "\"></span>"),
              std::string::npos);
    const long number = json.at("standings").at(lines).at("number").get<long>();
    const auto course = ParseJson(
        Tool({"history", "show", game, "--empire", std::to_string(number), "--json"}).out);
    std::istringstream points(Attribute(html, html.find("<polyline", at), "points"));
    size_t month = 0;
    for (std::string point; points >> point; ++month) {
      ASSERT_LT(month, course.at("course").size());
      const double y = std::stod(point.substr(point.find(',') + 1));
      const double score = high - (y - yHigh) * perUnit;
      // Coordinates have one decimal: half a tenth of a unit either way.
      EXPECT_NEAR(score, course.at("course").at(month).at("score").get<double>(),
                  0.05 * perUnit + 1e-6)
          << "month " << month;
    }
    EXPECT_EQ(month, course.at("course").size());
  }
  EXPECT_EQ(lines, 20u);
  // No two drawn lines look alike: each differs from every other in colour or in stroke, on
  // the screen and on paper.
  auto after = [&](const std::string& from, const std::string& key) {
    const size_t at = html.find(key, from.empty() ? 0 : html.find(from));
    return at == std::string::npos
               ? std::string()
               : html.substr(at + key.size(), html.find(';', at) - at - key.size());
  };
  std::set<std::string> screen, paper;
  for (int line = 1; line <= 20; ++line) {
    const std::string rule = "svg.chart g.s" + std::to_string(line) + " {";
    const std::string dashes =
        after("", "svg.chart g.s" + std::to_string(line) + " polyline { stroke-dasharray: ");
    screen.insert(after("", rule + " stroke: ") + dashes);
    paper.insert(after("@media print {\n  svg.chart g.s1 {", rule + " stroke: ") + dashes);
  }
  EXPECT_EQ(screen.size(), 20u);
  EXPECT_EQ(paper.size(), 20u);
}

// An empire that joined after the last recorded month is in the table but has no line yet:
// the legend gives a swatch to the lines drawn, one each.
TEST(History, TheLegendHasASwatchForEveryLineDrawn) {
  TempDir tmp;
  const std::string game = tmp / "game";
  CreateGame(game, MakeNewGame({.systems = 30, .empires = 6, .players = 4, .seed = 3}));
  ASSERT_TRUE(test::NightsRecorded(game, 2));
  // A new player takes slot 5 after the last recording.
  std::string empires = test::ReadFile(game + "/Empire.vda");
  Empire joined = test::MakeEmpire("Newcomer", "Late Empire");
  joined.score = 1;
  empires.replace(4 * Empire::kLength, Empire::kLength, joined.Encode());
  test::WriteFile(game + "/Empire.vda", empires);
  const auto page = Tool({"standings", game, "--html", "--history"});
  ASSERT_EQ(page.status, 0) << page.err;
  auto count = [&](const std::string& what) {
    size_t n = 0;
    for (size_t at = page.out.find(what); at != std::string::npos;
         at = page.out.find(what, at + 1)) {
      ++n;
    }
    return n;
  };
  EXPECT_EQ(count("<td class=\"name\">"), 5u);
  EXPECT_EQ(count("<polyline"), 4u);
  EXPECT_EQ(count("<li><span class=\"key"), 4u);
  EXPECT_EQ(page.out.find("Late Empire</li>"), std::string::npos);
}

}  // namespace
}  // namespace vd
