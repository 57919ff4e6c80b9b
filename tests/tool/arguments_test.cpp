// SPDX-License-Identifier: MIT
// vdtool's command line: every option of every command, and every message a wrong one gets.
#include "tool/arguments.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vd {
namespace {

using Args = std::vector<std::string>;

// Runs the parser for its complaint alone. The parsed command is dropped, and a normal return
// gives a marker text instead, so a wrong command line that gets accepted fails as a mismatched
// message. Only UsageError is caught: another kind of exception leaves the helper and fails the
// whole test rather than one row.
std::string UsageMessage(const Args& args) {
  try {
    ParseArguments(args);
  } catch (const UsageError& e) {
    // The return type is std::string, so the text is copied before the exception object that owns
    // it is destroyed at the end of the handler.
    return e.what();
  }
  // No row of the table may expect this text, or an accepted command line would count as a refused
  // one.
  return "(no usage error)";
}

// Each message byte for byte: the sysop reads it after "vdtool: ", and scripts match it.
TEST(Arguments, EachWrongCommandLineHasItsOwnMessage) {
  struct Case {
    // The words after the program name, already split as a shell would split them; an empty list
    // is a bare "vdtool".
    Args args;
    std::string message;
  };
  // The rows also fix how words are read. The first word is judged as a command even when it looks
  // like an option. An option that must have a value takes the next word whatever it is, so
  // "--seed --dos-names" complains of a bad number, and "-1" is a number out of range, not an
  // unknown option. An option that takes no value is refused with its "=1" still attached. Limits
  // are tried one step outside: 0 and 32768 for 1..32767, 121 for 1..120, 4294967296 for a seed.
  const Case cases[] = {
      {{}, "no command given"},
      {{"list"}, "unknown command 'list'"},
      {{"history record"}, "unknown command 'history record'"},
      {{"--json"}, "unknown command '--json'"},
      // new
      {{"new"}, "new needs exactly one directory"},
      {{"new", "a", "b"}, "new needs exactly one directory"},
      {{"new", "g", "--systems"}, "--systems needs a value"},
      {{"new", "g", "--systems", "x"}, "--systems needs a whole number, not 'x'"},
      {{"new", "g", "--systems=0"}, "--systems must be 1..32767, not 0"},
      {{"new", "g", "--systems", "32768"}, "--systems must be 1..32767, not 32768"},
      {{"new", "g", "--empires", "0"}, "--empires must be 1..32767, not 0"},
      {{"new", "g", "--empires="}, "--empires needs a whole number, not ''"},
      {{"new", "g", "--players", "-1"}, "--players must be 0..32767, not -1"},
      {{"new", "g", "--seed", "4294967296"}, "--seed must be 0..4294967295, not 4294967296"},
      {{"new", "g", "--seed", "--dos-names"}, "--seed needs a whole number, not '--dos-names'"},
      {{"new", "g", "--fleets", "many"}, "--fleets must be quiet or busy, not 'many'"},
      {{"new", "g", "--fleets"}, "--fleets needs a value"},
      {{"new", "g", "--dos-names=1"}, "unknown option for new: --dos-names=1"},
      {{"new", "g", "--json"}, "unknown option for new: --json"},
      {{"new", "g", "-x"}, "unknown option for new: -x"},
      {{"new", "--bogus", "g"}, "unknown option for new: --bogus"},
      {{"new", "g", "--scatter"}, "--scatter needs --fleets quiet or busy"},
      {{"new", "g", "--players", "5", "--empires", "4"},
       "--players (5) cannot exceed --empires (4)"},
      {{"new", "g", "--players", "5", "--systems", "4", "--empires", "9"},
       "--players (5) cannot exceed --systems (4): every player needs a home system"},
      // show
      {{"show"}, "show needs a directory"},
      {{"show", "--json"}, "show needs a directory"},
      {{"show", "g", "empires", "x"}, "show takes a directory and one section"},
      {{"show", "g", "planets"},
       "unknown section 'planets' (date, empires, systems, squadrons or messages)"},
      {{"show", "g", "--config"}, "--config needs a value"},
      {{"show", "g", "--json=yes"}, "unknown option for show: --json=yes"},
      {{"show", "g", "--html"}, "unknown option for show: --html"},
      // check
      {{"check"}, "check needs a directory and, optionally, a configuration file"},
      {{"check", "g", "c", "x"}, "check needs a directory and, optionally, a configuration file"},
      {{"check", "g", "--json"}, "unknown option for check: --json"},
      {{"check", "--wide"}, "unknown option for check: --wide"},
      // rehearse
      {{"rehearse"}, "rehearse needs a directory and, optionally, a configuration file"},
      {{"rehearse", "g", "--months", "0"}, "--months must be 1..120, not 0"},
      {{"rehearse", "g", "--months=121"}, "--months must be 1..120, not 121"},
      {{"rehearse", "g", "--seed", "1.5"}, "--seed needs a whole number, not '1.5'"},
      {{"rehearse", "g", "--seed"}, "--seed needs a value"},
      {{"rehearse", "g", "--html"}, "unknown option for rehearse: --html"},
      // standings
      {{"standings"}, "standings needs a directory and, optionally, a configuration file"},
      {{"standings", "g", "--json", "--html"}, "standings takes --json or --html, not both"},
      {{"standings", "g", "--history"}, "standings --history goes with --html"},
      {{"standings", "g", "--history", "--json", "--html"},
       "standings takes --json or --html, not both"},
      {{"standings", "g", "--db", "h"}, "standings --db goes with --history"},
      {{"standings", "g", "--html", "--history", "--db"}, "--db needs a value"},
      {{"standings", "--html", "--history"},
       "standings needs a directory and, optionally, a configuration file"},
      {{"standings", "g", "--months", "2"}, "unknown option for standings: --months"},
      {{"standings", "g", "--all=1"}, "unknown option for standings: --all=1"},
      // history
      {{"history"}, "history needs record or show"},
      {{"history", "list", "g"}, "history needs record or show, not 'list'"},
      {{"history", "--db", "g"}, "history needs record or show, not '--db'"},
      {{"history", "show"}, "history show needs exactly one directory"},
      {{"history", "show", "g", "h"}, "history show needs exactly one directory"},
      {{"history", "show", "g", "--empire", "0"}, "--empire must be 1..32767, not 0"},
      {{"history", "show", "g", "--empire"}, "--empire needs a value"},
      {{"history", "show", "g", "--html"}, "unknown option for history show: --html"},
      {{"history", "record"},
       "history record needs a directory and, optionally, a configuration file"},
      {{"history", "record", "g", "--json"}, "unknown option for history record: --json"},
      {{"history", "record", "g", "--wide"}, "unknown option for history record: --wide"},
      {{"history", "record", "g", "--empire", "1"}, "unknown option for history record: --empire"},
      {{"history", "record", "g", "--db"}, "--db needs a value"},
      // night
      {{"night"}, "night needs a directory and, optionally, a configuration file"},
      {{"night", "g", "c", "d"}, "night needs a directory and, optionally, a configuration file"},
      {{"night", "g", "--publish"}, "--publish needs a value"},
      {{"night", "g", "--all"}, "night --all goes with --publish"},
      {{"night", "g", "--after"}, "night --after needs --history or --publish: the steps to do"},
      {{"night", "g", "--after", "--history", "--again"},
       "night --after runs no month: --again, --seed and --log do not go with it"},
      {{"night", "g", "--after", "--publish", "p", "--seed", "1"},
       "night --after runs no month: --again, --seed and --log do not go with it"},
      {{"night", "g", "--history="}, "--history= needs a value"},
      {{"night", "g", "--log="}, "--log needs a file, or - for standard output"},
      {{"night", "g", "--seed", "-1"}, "--seed must be 0..4294967295, not -1"},
      {{"night", "g", "--json"}, "unknown option for night: --json"},
      {{"night", "g", "--db", "h"}, "unknown option for night: --db"},
      {{"check", "g", "--log", "l"}, "unknown option for check: --log"},
      {{"check", "g", "--again"}, "unknown option for check: --again"},
  };
  for (const Case& c : cases) {
    std::string line;
    // Each word brings its own leading space, so {"new", "g"} is traced as "vdtool new g" and the
    // empty list as "vdtool".
    for (const std::string& arg : c.args) line += " " + arg;
    SCOPED_TRACE("vdtool" + line);
    // EXPECT rather than ASSERT, so one wrong message does not hide the rows after it.
    EXPECT_EQ(UsageMessage(c.args), c.message);
  }
}

TEST(Arguments, EachOptionReachesItsField) {
  // Both spellings, "--systems=40" and "--empires 9", are mixed on purpose, and an option stands
  // before the directory: "g" must still be found as the directory. The players and the seed sit
  // at the ends of their ranges, 0 and 4294967295, which must be accepted.
  const ToolCommand made =
      ParseArguments({"new", "--systems=40", "g", "--empires", "9", "--players", "0",
                      "--fleets=busy", "--scatter", "--dos-names", "--seed", "4294967295"});
  EXPECT_EQ(made.action, ToolAction::kNew);
  EXPECT_EQ(made.dir, "g");
  EXPECT_EQ(made.game.systems, 40);
  EXPECT_EQ(made.game.empires, 9);
  EXPECT_EQ(made.game.players, 0);
  EXPECT_EQ(made.game.fleets, Fleets::kBusy);
  EXPECT_TRUE(made.game.scatter);
  EXPECT_TRUE(made.game.dosNames);
  EXPECT_EQ(made.game.seed, 4294967295u);
  // Zero is a valid seed, so the number alone could not tell a chosen seed from none; this flag
  // does.
  EXPECT_TRUE(made.seedGiven);
  EXPECT_FALSE(ParseArguments({"new", "g"}).seedGiven);

  const ToolCommand shown =
      ParseArguments({"show", "g", "squadrons", "--json", "--wide", "--config", "-"});
  EXPECT_EQ(shown.action, ToolAction::kShow);
  EXPECT_EQ(shown.dir, "g");
  EXPECT_EQ(shown.section, ShowSection::kSquadrons);
  EXPECT_TRUE(shown.json);
  EXPECT_TRUE(shown.wide);
  // A lone dash is taken as the value here, not as an option.
  EXPECT_EQ(shown.config, "-");
  // Only the first equals sign parts the name from the value, so "--config=c=d" leaves "c=d"
  // whole.
  EXPECT_EQ(ParseArguments({"show", "g", "--config=c=d"}).config, "c=d");
  // With no section word the command holds a value of its own, not one of the sections a user can
  // name.
  EXPECT_EQ(ParseArguments({"show", "g"}).section, ShowSection::kDefault);

  // For check the second plain word is the configuration file, while show reads that word as a
  // section and takes its file through --config. A lone dash also passes as the directory.
  const ToolCommand checked = ParseArguments({"check", "-", "c.cfg"});
  EXPECT_EQ(checked.action, ToolAction::kCheck);
  EXPECT_EQ(checked.dir, "-");
  EXPECT_EQ(checked.config, "c.cfg");

  const ToolCommand rehearsed =
      ParseArguments({"rehearse", "g", "--months=120", "--seed", "0", "--json", "--wide"});
  EXPECT_EQ(rehearsed.action, ToolAction::kRehearse);
  // 120 is the last month count allowed; the table above has 121 refused.
  EXPECT_EQ(rehearsed.months, 120);
  EXPECT_EQ(rehearsed.rehearseSeed, 0u);
  EXPECT_TRUE(rehearsed.json);
  EXPECT_TRUE(rehearsed.wide);
  EXPECT_FALSE(rehearsed.config);
  // Here the seed field itself tells that no seed was given, where new has a separate flag for it.
  EXPECT_FALSE(ParseArguments({"rehearse", "g"}).rehearseSeed);

  // These options lean on each other: --db is accepted because --history is there, and --history
  // because --html is. Take one away and the line becomes one of the refused rows above.
  const ToolCommand ranked = ParseArguments(
      {"standings", "g", "c", "--html", "--all", "--wide", "--history", "--db=h.sqlite"});
  EXPECT_EQ(ranked.action, ToolAction::kStandings);
  EXPECT_EQ(ranked.config, "c");
  EXPECT_TRUE(ranked.html);
  EXPECT_TRUE(ranked.all);
  EXPECT_TRUE(ranked.wide);
  EXPECT_TRUE(ranked.history);
  EXPECT_EQ(ranked.db, "h.sqlite");
  // Parsed on its own because --json and --html together are refused.
  EXPECT_TRUE(ParseArguments({"standings", "g", "--json"}).json);

  // The second word picks the action, so the directory is the third word and the configuration
  // file the fourth.
  const ToolCommand recorded = ParseArguments({"history", "record", "g", "c", "--db", "h"});
  EXPECT_EQ(recorded.action, ToolAction::kHistoryRecord);
  EXPECT_EQ(recorded.config, "c");
  EXPECT_EQ(recorded.db, "h");

  // For night the database comes as the value of --history, and --db is an unknown option. The
  // configuration file stands before --history, since a plain word right after that option is
  // taken as the database. --all is allowed because of --publish, and --seed, --log and --again
  // because --after is absent.
  const ToolCommand night =
      ParseArguments({"night", "g", "c", "--history", "h.sqlite", "--publish=/w/p.html", "--all",
                      "--log", "-", "--seed", "7", "--again"});
  EXPECT_EQ(night.action, ToolAction::kNight);
  EXPECT_EQ(night.dir, "g");
  EXPECT_EQ(night.config, "c");
  EXPECT_TRUE(night.history);
  EXPECT_EQ(night.db, "h.sqlite");
  EXPECT_EQ(night.publish, "/w/p.html");
  EXPECT_TRUE(night.all);
  EXPECT_EQ(night.log, "-");
  // The --seed option fills a different field for each command that has it: game.seed for new,
  // rehearseSeed for rehearse and monthSeed here.
  EXPECT_EQ(night.monthSeed, 7u);
  EXPECT_TRUE(night.again);
  EXPECT_FALSE(night.after);
  // --history without a database: the game's own; the next word is then an option or nothing.
  for (const Args& args :
       {Args{"night", "g", "--history"}, Args{"night", "g", "--history", "--again"},
        Args{"check", "g", "--history", "--publish", "p"}}) {
    const ToolCommand c = ParseArguments(args);
    EXPECT_TRUE(c.history);
    // An empty db beside a set history means that the record was asked for without naming a
    // database. In the last row "--publish" must not be swallowed as that name.
    EXPECT_FALSE(c.db);
    EXPECT_FALSE(c.config);
  }
  // --after needs a step to do, and --history alone is enough; its value may also be joined with
  // an equals sign.
  const ToolCommand after = ParseArguments({"night", "g", "--after", "--history=h"});
  EXPECT_TRUE(after.after);
  EXPECT_EQ(after.db, "h");
  // The word "h" follows --history directly, so it becomes the database and not check's optional
  // configuration file.
  const ToolCommand checkedAfter =
      ParseArguments({"check", "g", "--history", "h", "--publish", "p"});
  EXPECT_EQ(checkedAfter.action, ToolAction::kCheck);
  EXPECT_EQ(checkedAfter.db, "h");
  EXPECT_EQ(checkedAfter.publish, "p");

  // Here --db stands without --history, which standings would refuse. 32767 is the highest empire
  // number accepted.
  const ToolCommand course =
      ParseArguments({"history", "show", "g", "--empire=32767", "--json", "--wide", "--db", "h"});
  EXPECT_EQ(course.action, ToolAction::kHistoryShow);
  EXPECT_EQ(course.dir, "g");
  EXPECT_EQ(course.empire, 32767);
  EXPECT_TRUE(course.json);
  EXPECT_TRUE(course.wide);
  EXPECT_EQ(course.db, "h");
}

// Help and version come before any other word is looked at.
TEST(Arguments, HelpAndVersionWinOverEverythingElse) {
  struct Case {
    Args args;
    ToolAction action;
    // The command to explain, or empty when the words name no known one: "help list" and "list
    // --help" both give an empty topic instead of an error.
    std::string topic;
  };
  const Case cases[] = {
      {{"help"}, ToolAction::kHelp, ""},
      {{"help", "show"}, ToolAction::kHelp, "show"},
      {{"help", "list"}, ToolAction::kHelp, ""},
      {{"show", "--bogus", "--help"}, ToolAction::kHelp, "show"},
      {{"history", "-h"}, ToolAction::kHelp, "history"},
      {{"list", "--help"}, ToolAction::kHelp, ""},
      {{"--version"}, ToolAction::kVersion, ""},
  };
  for (const Case& c : cases) {
    // Calling back() on an empty list is undefined, so a new row must hold at least one word.
    SCOPED_TRACE(c.args.back());
    // A UsageError is not caught here: if "--bogus" were judged before "--help", the exception
    // would end the test at that row.
    const ToolCommand command = ParseArguments(c.args);
    EXPECT_EQ(command.action, c.action);
    EXPECT_EQ(command.helpTopic, c.topic);
  }
}

}  // namespace
}  // namespace vd
