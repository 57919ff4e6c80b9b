// SPDX-License-Identifier: MIT
// Tests of vdtool check.
#include "tool/check.h"

#include <gtest/gtest.h>

#include <functional>

#include "support/game_builder.h"
#include "support/test_support.h"
#include "tool/new_game.h"
#include "tool/tool_run.h"

namespace vd {
namespace {

using test::GameBuilder;
using test::TempDir;
using test::Tool;

struct Case {
  std::string name;
  std::function<void(GameBuilder&)> change;
  int status;
  std::vector<std::string> lines;  // each must appear in the output, as the end of a line
};

bool HasLineEndingWith(const std::string& out, const std::string& end) {
  return out.find(end + "\n") != std::string::npos;
}

TEST(Check, FlagsWhatStopsTheRunAndWhatLooksWrong) {
  const std::vector<Case> cases = {
      {"clean", [](GameBuilder&) {}, 0, {"vdnight would complete the run (0 warnings)"}},
      {"squadron due at system 0",
       [](GameBuilder& g) {
         g.squadrons[16] = {.owner = 1, .distance = 3, .destination = 0, .speed = 5};
       },
       1,
       {"warning: Squadron.vda record 17: Bad record number in the next run, when the squadron "
        "arrives at destination 0",
        "stop: Bad record number in module VDNIGHT at address MoveSquadrons, slot 17",
        "vdnight would stop (1 stop, 1 warning)"}},
      {"distance wraps below zero in 16 bits",
       [](GameBuilder& g) {
         g.squadrons[0] = {.owner = 2, .distance = 32767, .destination = -2, .speed = -1};
       },
       1,
       {"warning: Squadron.vda record 1: Bad record number in the next run, when the squadron "
        "arrives at destination -2",
        "stop: Bad record number in module VDNIGHT at address MoveSquadrons, slot 1"}},
      {"squadron bound for system -1, not yet due",
       [](GameBuilder& g) {
         g.squadrons[0] = {.owner = 1, .distance = 10, .destination = -1, .speed = 3};
       },
       0,
       {"warning: Squadron.vda record 1: Bad record number in 4 runs, when the squadron arrives at "
        "destination -1",
        "vdnight would complete the run (1 warning)"}},
      {"free slots are never moved",
       [](GameBuilder& g) {
         g.squadrons[0] = {.owner = 0, .distance = 1, .destination = 0, .speed = 5};
         g.squadrons[1] = {.owner = -1, .distance = 1, .destination = 0, .speed = 5};
       },
       0,
       {"vdnight would complete the run (0 warnings)"}},
      {"destination beyond the galaxy",
       [](GameBuilder& g) {
         g.squadrons[1] = {.owner = 1, .distance = 2, .destination = 9, .speed = 5};
       },
       0,
       {"warning: Squadron.vda record 2: destination 9 is beyond the 4 systems: the squadron takes "
        "a "
        "system outside the galaxy"}},
      {"no configuration",
       [](GameBuilder& g) { g.config.clear(); },
       1,
       {"stop: File not found in module VDNIGHT at address ReadConfig, VORANDIA.CFG",
        "vdnight would stop (1 stop, 0 warnings)"}},
      {"seven lines of configuration",
       [](GameBuilder& g) { g.config = "a\r\nb\r\nc\r\nd\r\n1\r\n4\r\n2\r\n"; },
       1,
       {"stop: Input past end of file in module VDNIGHT at address ReadConfig"}},
      {"no empires",
       [](GameBuilder& g) { g.config = GameBuilder::Config("4", "0"); },
       1,
       {"stop: Subscript out of range in module VDNIGHT at address start-up"}},
      {"half an empire rounds to none",
       [](GameBuilder& g) { g.config = GameBuilder::Config("4", "0.5"); },
       1,
       {"vdnight reads: 4 systems, 0.5 empires, colour off, plain bulletin \"vdbull.txt\", ANSI "
        "bulletin \"vdbull.ans\"",
        "stop: Subscript out of range in module VDNIGHT at address start-up"}},
      {"system owners outside 0..NumEmpires",
       [](GameBuilder& g) {
         g.planets[2].owner = 3;
         g.planets[3].owner = -1;
       },
       0,
       {"warning: Planet.vda record 3: owner 3 is outside 0..2: the system neither produces nor "
        "grows",
        "warning: Planet.vda record 4: owner -1 is outside 0..2: the system neither produces nor "
        "grows"}},
      {"negative ship counts",
       [](GameBuilder& g) {
         g.planets[1].ships[2] = -4;
         g.squadrons[5] = {.owner = 2,
                           .distance = 9,
                           .destination = 1,
                           .speed = 1,
                           .ships = {0, 0, 0, 0, 0, -1, -2}};
       },
       0,
       {"warning: Planet.vda record 2: negative ship count (Destroyer -4)",
        "warning: Squadron.vda record 6: negative ship count (Battleship -1, Attackship -2)"}},
      {"negative yield factor",
       [](GameBuilder& g) { g.planets[0].yieldFactor = -1; },
       0,
       {"warning: Planet.vda record 1: negative YieldFactor -1: production has no square root"}},
      {"comment after a number shifts the later lines",
       [](GameBuilder& g) {
         g.config = "T\r\nS\r\nB\r\nN\r\n1\r\n4 systems\r\n2\r\n0\r\nvdbull.txt\r\nvdbull.ans\r\n";
       },
       1,
       {"/vorandia.cfg line 6: text after the number (\"systems\") is read as line 7, which shifts "
        "every later line",
        "/vorandia.cfg line 7: \"systems\" is no number; vdnight reads 0",
        "stop: Subscript out of range in module VDNIGHT at address start-up"}},
      {"comma after the colour switch",
       [](GameBuilder& g) {
         g.config = "T\r\nS\r\nB\r\nN\r\n1\r\n4\r\n2\r\n0,1\r\nvdbull.txt\r\nvdbull.ans\r\n";
       },
       0,
       {"/vorandia.cfg line 8: text after the number (\"1\") is read as line 9, which shifts every "
        "later line"}},
      {"no news of today: vdnight starts it", [](GameBuilder& g) { g.today = false; }, 0, {}},
      {"bulletin in a missing directory",
       [](GameBuilder& g) {
         g.config = "T\r\nS\r\nB\r\nN\r\n1\r\n4\r\n2\r\n0\r\nBULL\\vdbull.txt\r\nvdbull.ans\r\n";
       },
       1,
       {"stop: Path not found in module VDNIGHT at address MakeStandingsBulletins, plain "
        "bulletin"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    GameBuilder g = GameBuilder::Small();
    c.change(g);
    g.WriteTo(dir.Path());
    const auto before = test::Snapshot(dir.Path());
    const auto result = Tool({"check", dir.Path()});
    EXPECT_EQ(result.status, c.status) << result.out << result.err;
    for (const std::string& line : c.lines) {
      EXPECT_TRUE(HasLineEndingWith(result.out, line)) << "missing: " << line << "\n" << result.out;
    }
    EXPECT_EQ(test::Snapshot(dir.Path()), before);
  }
}

TEST(Check, ReportsOneLineEachAndASummary) {
  TempDir dir;
  GameBuilder g = GameBuilder::Small();
  g.squadrons[3] = {.owner = 1, .distance = 1, .destination = 0, .speed = 1};
  g.planets[1].ships[1] = -1;
  g.WriteTo(dir.Path());
  const auto result = Tool({"check", dir.Path()});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out,
            "vdnight reads: 4 systems, 2 empires, colour off, plain bulletin \"vdbull.txt\", ANSI "
            "bulletin \"vdbull.ans\"\n"
            "warning: Planet.vda record 2: negative ship count (Frigate -1)\n"
            "warning: Squadron.vda record 4: Bad record number in the next run, when the squadron "
            "arrives at destination 0\n"
            "stop: Bad record number in module VDNIGHT at address MoveSquadrons, slot 4\n"
            "vdnight would stop (1 stop, 2 warnings)\n");
}

TEST(Check, TakesTheConfigurationNamed) {
  TempDir dir;
  GameBuilder g = GameBuilder::Small();
  g.config.clear();
  g.WriteTo(dir.Path());
  test::WriteFile(dir / "Game.CFG", GameBuilder::Config("4", "0"));
  EXPECT_EQ(Tool({"check", dir.Path(), dir / "game.cfg"}).status, 1);
  test::WriteFile(dir / "Game.CFG", GameBuilder::Config("4", "2"));
  EXPECT_EQ(Tool({"check", dir.Path(), dir / "game.cfg"}).status, 0);
}

TEST(Check, ANewGamePasses) {
  TempDir dir;
  CreateGame(dir.Path(), MakeNewGame({.systems = 80, .empires = 12, .players = 7, .seed = 5}));
  const auto result = Tool({"check", dir.Path()});
  EXPECT_EQ(result.status, 0) << result.out;
  EXPECT_TRUE(HasLineEndingWith(result.out, "vdnight would complete the run (0 warnings)"));
}

TEST(Check, Usage) {
  TempDir dir;
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"check"}, {"check", "a", "b", "c"}, {"check", "--deep", "a"}}) {
    EXPECT_EQ(Tool(args).status, 2);
  }
  const auto missing = Tool({"check", dir / "none"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err, "");
}

}  // namespace
}  // namespace vd
