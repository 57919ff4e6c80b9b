// SPDX-License-Identifier: MIT
// vdtool rehearse against the real vdnight, and what it leaves on disk: nothing.
#include <gtest/gtest.h>

#include <filesystem>

#include "game/store.h"
#include "platform/directory_lock.h"
#include "platform/fs.h"
#include "support/game_builder.h"
#include "support/test_support.h"
#include "text/code_page_437.h"
#include "tool/json_reader.h"
#include "tool/new_game.h"
#include "tool/rehearsal.h"
#include "tool/tool_run.h"
#include "tool/writers/display_text.h"

namespace vd {
namespace {

using test::GameBuilder;
using test::ParseJson;
using test::RunProgram;
using test::TempDir;
using test::Tool;

// A copy of the game, for the real run.
void CopyDirectory(const std::string& from, const std::string& to) {
  std::filesystem::copy(from, to, std::filesystem::copy_options::recursive);
}

// The game a sysop has after a few nights: a new galaxy (squadrons arrive in the first months,
// so battles draw from the random source), with a name in code page 437.
void MakeGame(const std::string& dir) {
  GameFiles files = MakeNewGame({.systems = 30, .empires = 8, .players = 6, .seed = 11});
  for (auto& [name, bytes] : files) {
    if (name == kEmpireFile) bytes.replace(34, 6, "\x8E\xB0<&\"\\");  // empire 1's name
  }
  CreateGame(dir, files);
}

TEST(Rehearse, ShowsWhatTheNextVdnightRunsWithTheSameSeedWrites) {
  TempDir tmp;
  MakeGame(tmp / "game");
  const auto before = test::Snapshot(tmp / "game");
  const auto rehearsed = RunProgram(
      VDTOOL_PATH, {"rehearse", "game", "--seed", "4242", "--months", "3", "--json"}, tmp.Path());
  ASSERT_EQ(rehearsed.status, 0) << rehearsed.err;
  EXPECT_EQ(rehearsed.err, "");
  EXPECT_EQ(test::Snapshot(tmp / "game"), before);
  const nlohmann::json report = ParseJson(rehearsed.out);
  ASSERT_EQ(report.at("months").size(), 3u);

  CopyDirectory(tmp / "game", tmp / "real");
  for (size_t k = 0; k < 3; ++k) {
    SCOPED_TRACE("month " + std::to_string(k + 1));
    const nlohmann::json& month = report.at("months").at(k);
    EXPECT_EQ(month.at("seed").get<double>(), 4242.0 + double(k));
    const auto night = RunProgram(
        VDNIGHT_PATH, {"--seed", std::to_string(4242 + k), "vorandia.cfg"}, tmp / "real");
    ASSERT_EQ(night.status, 0) << night.err;
    EXPECT_EQ(month.at("status").get<double>(), 0);
    EXPECT_EQ(month.at("console").get<std::string>(), Cp437ToUtf8(night.out));
    EXPECT_EQ(month.at("news").get<std::string>(),
              Cp437ToUtf8(test::ReadFile(tmp / "real/Today.Vda")));
    EXPECT_NE(month.at("news").get<std::string>().find("captured"), std::string::npos);
  }
  const auto standings = Tool({"standings", tmp / "real", "--json"});
  ASSERT_EQ(standings.status, 0) << standings.err;
  const nlohmann::json real = ParseJson(standings.out).at("standings");
  const nlohmann::json& shown = report.at("standings");
  ASSERT_EQ(shown.size(), real.size());
  for (size_t i = 0; i < real.size(); ++i) {
    for (const char* field : {"rank", "number", "systems", "score"}) {
      EXPECT_EQ(shown.at(i).at(field).get<double>(), real.at(i).at(field).get<double>())
          << field << " of row " << i;
    }
    EXPECT_EQ(shown.at(i).at("empire").get<std::string>(),
              real.at(i).at("empire").get<std::string>());
  }
  // Per empire: before is the game as it was, after is what three months made of it.
  const nlohmann::json& empires = report.at("empires");
  ASSERT_EQ(empires.size(), 6u);
  EXPECT_EQ(empires.at(0).at("empire").get<std::string>(), "\u00C4\u2591<&\"\\oncord");
  for (size_t i = 0; i < 6; ++i)
    EXPECT_EQ(empires.at(i).at("before").at("systems").get<double>(), 1);
}

// The door's colour codes are for the door: the text report takes them out of the news (on a
// terminal it shows them in colour), the JSON keeps the news as the file holds it.
TEST(Rehearse, TextNewsWithoutTheDoorsColourCodes) {
  TempDir tmp;
  MakeGame(tmp / "game");
  const auto json =
      RunProgram(VDTOOL_PATH, {"rehearse", "game", "--seed", "4242", "--json"}, tmp.Path());
  const std::string news = ParseJson(json.out).at("months").at(0).at("news").get<std::string>();
  ASSERT_NE(news.find("@X0A System #"), std::string::npos) << news;
  const auto text = RunProgram(VDTOOL_PATH, {"rehearse", "game", "--seed", "4242"}, tmp.Path());
  ASSERT_EQ(text.status, 0) << text.err;
  EXPECT_EQ(text.out.find("@X"), std::string::npos) << text.out;
  EXPECT_EQ(text.out.find('\x1b'), std::string::npos);
  EXPECT_NE(text.out.find("\n     System #"), std::string::npos) << text.out;
}

// Not only what the report shows: every file the rehearsal leaves in memory is the file the
// real months write, bulletins and records included.
TEST(Rehearse, LeavesInMemoryEveryFileTheRealMonthsWrite) {
  TempDir tmp;
  MakeGame(tmp / "game");
  CopyDirectory(tmp / "game", tmp / "real");
  const auto disk = MakePosixFs();
  GameCopy copy = CopyGame(*disk, tmp / "game", std::nullopt);
  const Rehearsal rehearsal = Rehearse(copy, 2, 500);
  ASSERT_EQ(rehearsal.status, 0);
  for (const char* seed : {"500", "501"}) {
    ASSERT_EQ(RunProgram(VDNIGHT_PATH, {"--seed", seed, "vorandia.cfg"}, tmp / "real").status, 0);
  }
  EXPECT_EQ(copy.fs.Files(), test::Snapshot(tmp / "real"));
}

TEST(Rehearse, TheSameSeedGivesTheSameReport) {
  TempDir tmp;
  MakeGame(tmp / "game");
  const auto first = Tool({"rehearse", tmp / "game", "--seed=9", "--months=2"});
  const auto second = Tool({"rehearse", tmp / "game", "--seed=9", "--months=2"});
  EXPECT_EQ(first.status, 0);
  EXPECT_EQ(first.out, second.out);
  EXPECT_NE(first.out, Tool({"rehearse", tmp / "game", "--seed=10", "--months=2"}).out);
}

TEST(Rehearse, ReportIsExact) {
  TempDir dir;
  GameBuilder g = GameBuilder::Small();
  g.empires[1].score = 40;
  g.WriteTo(dir.Path());
  const auto result = Tool({"rehearse", dir.Path(), "--seed", "5"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "Rehearsal of " + dir.Path() +
                            ", starting from seed 5; nothing on disk is changed.\n"
                            "\n"
                            "Month 1 (vdnight --seed 5): January 3001\n"
                            "  Console:\n"
                            "    Running Vorandia Maintenance Program\n"
                            "    \n"
                            "    Changing date\n"
                            "    Calculating Production\n"
                            "    Calculating System Populations\n"
                            "    Updating Happenings File\n"
                            "    Moving Squadrons\n"
                            "    Checking for eliminated players\n"
                            "    Updating Empire Stats\n"
                            "    Calculating Score's\n"
                            "    Making Bulletins\n"
                            "    Done!\n"
                            "    \n"
                            "  News:\n"
                            "    January 3001 \n"
                            "    ~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~\n"
                            "\n"
                            "Standings, January 3001: 2 of 2 live empires\n"
                            "Rank  #  Empire  Player  Systems  Score\n"
                            "   1  2  Blue    Bob           1   1240\n"
                            "   2  1  Red     Ann           1   1135\n"
                            "\n"
                            "Empires:\n"
                            "#  Empire  Systems before  after  Score before  after  Status\n"
                            "1  Red                  1      1             0   1135  active\n"
                            "2  Blue                 1      1            40   1240  active\n"
                            "\n"
                            "vdnight would complete the run: exit status 0\n");
}

// The report's lines as a terminal shows them: code page 437 as UTF-8, every control byte
// (ESC, NUL, DEL, a lone CR) as '?', printable ASCII as it is, at either end of a line.
TEST(Rehearse, LinesShowCodePage437AndControlsAsQuestionMarks) {
  const struct {
    std::string bytes;
    std::string shown;
  } cases[] = {
      {"", ""},
      {"plain text", "plain text"},
      {"\x1b[2Jgone", "?[2Jgone"},
      {std::string("a\0b\x7f", 4), "a?b?"},
      {"caf\x82", "caf\xc3\xa9"},
      {"\xb0\xdb x \r", "\xe2\x96\x91\xe2\x96\x88 x ?"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TerminalText(c.bytes), c.shown) << c.bytes;
    std::string out = "> ";
    AppendTerminalText(c.bytes, out);
    EXPECT_EQ(out, "> " + c.shown);
  }
}

TEST(Rehearse, AFailureIsTheLineAndStatusOfVdnight) {
  TempDir tmp;
  GameBuilder g = GameBuilder::Small();
  g.squadrons[16] = {.owner = 1, .distance = 3, .destination = 0, .speed = 5};
  std::filesystem::create_directory(tmp / "game");
  g.WriteTo(tmp / "game");
  CopyDirectory(tmp / "game", tmp / "real");
  const auto before = test::Snapshot(tmp / "game");
  const auto night = RunProgram(VDNIGHT_PATH, {"--seed", "1", "vorandia.cfg"}, tmp / "real");
  ASSERT_EQ(night.status, 1);

  const auto json = Tool({"rehearse", tmp / "game", "--seed", "1", "--months", "3", "--json"});
  EXPECT_EQ(json.status, 1);
  const nlohmann::json report = ParseJson(json.out);
  ASSERT_EQ(report.at("months").size(), 1u);  // no month after the one that stops
  EXPECT_EQ(report.at("months").at(0).at("failure").get<std::string>() + "\n", night.err);
  EXPECT_EQ(report.at("months").at(0).at("console").get<std::string>(), night.out);
  EXPECT_EQ(report.at("status").get<double>(), 1);

  const auto text = Tool({"rehearse", tmp / "game", "--seed", "1"});
  EXPECT_EQ(text.status, 1);
  EXPECT_NE(text.out.find("  Stops with:\n    " + night.err), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("vdnight would stop: exit status 1"), std::string::npos);
  EXPECT_EQ(test::Snapshot(tmp / "game"), before);
}

// A journal that puts back Empire.vda as it was before an interrupted commit.
void LeaveJournal(const std::string& dir, const std::string& originalEmpires) {
  std::map<std::string, JournalEntry> entries;
  entries[kEmpireFile] = {kEmpireFile, true, originalEmpires};
  test::WriteFile(dir + "/" + GameStore::kJournalName, EncodeJournal(entries));
}

TEST(Rehearse, ShowAndCheckSeeTheGameAsTheRollBackLeavesIt) {
  TempDir dir;
  GameBuilder g = GameBuilder::Small();
  g.WriteTo(dir.Path());
  const std::string whole = test::ReadFile(dir / kEmpireFile);
  // The crash came halfway through writing Empire.vda.
  test::WriteFile(dir / kEmpireFile, whole.substr(0, 100));
  LeaveJournal(dir.Path(), whole);
  const auto before = test::Snapshot(dir.Path());

  const auto shown = Tool({"show", dir.Path()});
  EXPECT_EQ(shown.status, 0);
  EXPECT_NE(shown.out.find("Note: an interrupted run will be rolled back by the next vdnight; "
                           "shown as it will be then.\n"),
            std::string::npos);
  EXPECT_NE(shown.out.find(" Bob "), std::string::npos) << shown.out;  // empire 2, whole again
  const nlohmann::json json = ParseJson(Tool({"show", dir.Path(), "--json"}).out);
  EXPECT_EQ(json.at("note").get<std::string>(),
            "an interrupted run will be rolled back by the next vdnight");
  EXPECT_EQ(json.at("empires").at(1).at("player").get<std::string>(), "Bob");
  const auto standings = Tool({"standings", dir.Path(), "--json"});
  EXPECT_EQ(standings.err, "vdtool: an interrupted run will be rolled back by the next vdnight\n");
  EXPECT_EQ(ParseJson(standings.out).at("standings").size(), 2u);

  const auto checked = Tool({"check", dir.Path()});
  EXPECT_EQ(checked.status, 0) << checked.out;
  EXPECT_NE(checked.out.find("note: " + dir / "vdnight.journal" +
                             ": an interrupted run will be rolled back by the next vdnight\n"),
            std::string::npos)
      << checked.out;
  EXPECT_NE(checked.out.find("vdnight would complete the run (0 warnings)"), std::string::npos);
  EXPECT_EQ(test::Snapshot(dir.Path()), before);

  // The rehearsal starts from the rolled-back game, as vdnight does.
  const nlohmann::json rehearsed =
      ParseJson(Tool({"rehearse", dir.Path(), "--seed=3", "--json"}).out);
  EXPECT_EQ(rehearsed.at("note").get<std::string>(),
            "an interrupted run will be rolled back by the next vdnight");
  ASSERT_EQ(rehearsed.at("empires").size(), 2u);
  EXPECT_EQ(rehearsed.at("empires").at(1).at("empire").get<std::string>(), "Blue");
  EXPECT_EQ(test::Snapshot(dir.Path()), before);
}

TEST(Rehearse, AJournalVdnightCannotApplyStopsCheckWithItsLine) {
  TempDir tmp;
  GameBuilder::Small().WriteTo(tmp.Path());
  std::map<std::string, JournalEntry> entries;
  const std::string lost = tmp / "gone/vdbull.txt";  // a directory removed since the crash
  entries[lost] = {lost, true, "old bulletin"};
  test::WriteFile(tmp / GameStore::kJournalName, EncodeJournal(entries));
  const auto before = test::Snapshot(tmp.Path());

  const auto checked = Tool({"check", tmp.Path()});
  const auto shown = Tool({"show", tmp.Path()});
  EXPECT_NE(shown.out.find("Note: the next vdnight cannot roll back the interrupted run ("),
            std::string::npos)
      << shown.out;
  EXPECT_EQ(test::Snapshot(tmp.Path()), before);
  const auto night = RunProgram(VDNIGHT_PATH, {"vorandia.cfg"}, tmp.Path());
  ASSERT_EQ(night.status, 1);
  EXPECT_EQ(checked.status, 1);
  EXPECT_NE(checked.out.find("\nstop: " + night.err), std::string::npos) << checked.out;
}

TEST(Rehearse, TakesTheLockOnlyWhileReading) {
  TempDir dir;
  GameBuilder::Small().WriteTo(dir.Path());
  const auto fs = MakePosixFs();
  InstantClock clock;
  {
    const auto held = LockForRun(*fs, clock, dir.Path());  // a vdnight at work
    for (const char* command : {"rehearse", "check", "show"}) {
      const auto busy = Tool({command, dir.Path()});
      EXPECT_EQ(busy.status, 1) << command;
      EXPECT_NE(busy.err.find("Permission denied"), std::string::npos) << busy.err;
    }
  }
  EXPECT_EQ(Tool({"rehearse", dir.Path()}).status, 0);
  EXPECT_NE(LockForRun(*fs, clock, dir.Path()), nullptr);
}

TEST(Rehearse, Usage) {
  for (const std::vector<std::string>& args : {std::vector<std::string>{"rehearse"},
                                               {"rehearse", "a", "b", "c"},
                                               {"rehearse", "a", "--months", "0"},
                                               {"rehearse", "a", "--months", "121"},
                                               {"rehearse", "a", "--seed", "-1"},
                                               {"rehearse", "a", "--html"}}) {
    EXPECT_EQ(Tool(args).status, 2) << args.back();
  }
}

// Wherever the configuration and the bulletins are, the rehearsal meets what vdnight meets.
TEST(Rehearse, FindsTheConfigurationAndBulletinsWhereVdnightDoes) {
  struct Case {
    std::string name;
    std::string plain;   // configuration line 9, with "@" for the temporary directory
    std::string config;  // where the configuration is, relative to the temporary directory
    int status;
  };
  const std::vector<Case> cases = {
      {"bulletin in a subdirectory, other letter case", "BULLS\\vdbull.txt", "game/vorandia.cfg",
       0},
      {"bulletin beside the game", "..\\www\\vdbull.txt", "game/vorandia.cfg", 0},
      {"bulletin by its full path", "@/www/vdbull.txt", "game/vorandia.cfg", 0},
      {"bulletin in a missing directory", "..\\nowhere\\vdbull.txt", "game/vorandia.cfg", 1},
      {"bulletin that is a directory", "bulls", "game/vorandia.cfg", 1},
      {"configuration elsewhere", "vdbull.txt", "etc/vorandia.cfg", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir tmp;
    std::filesystem::create_directories(tmp / "game/Bulls");
    std::filesystem::create_directories(tmp / "www");
    std::filesystem::create_directories(tmp / "etc");
    GameBuilder g = GameBuilder::Small();
    std::string plain = c.plain;
    if (plain[0] == '@') plain = tmp.Path() + plain.substr(1);
    g.config = "T\r\nS\r\nB\r\nN\r\n1\r\n4\r\n2\r\n0\r\n" + plain + "\r\n\r\n";
    g.WriteTo(tmp / "game");
    std::filesystem::remove(tmp / "game/vorandia.cfg");
    test::WriteFile(tmp / c.config, g.config);
    const auto before = test::Snapshot(tmp.Path());

    const std::string config =
        c.config.rfind("game/", 0) == 0 ? c.config.substr(5) : tmp / c.config;
    const auto rehearsed =
        Tool({"rehearse", tmp / "game", tmp / c.config, "--seed", "2", "--json"});
    EXPECT_EQ(test::Snapshot(tmp.Path()), before);
    const auto night = RunProgram(VDNIGHT_PATH, {"--seed", "2", config}, tmp / "game");
    EXPECT_EQ(night.status, c.status) << night.err;
    EXPECT_EQ(rehearsed.status, c.status) << rehearsed.out;
    const nlohmann::json month = ParseJson(rehearsed.out).at("months").at(0);
    EXPECT_EQ(month.at("console").get<std::string>(), night.out);
    if (c.status != 0) {
      EXPECT_EQ(month.at("failure").get<std::string>() + "\n", night.err);
    }
  }
}

}  // namespace
}  // namespace vd
