// SPDX-License-Identifier: MIT
// vdnight's options as the sysop and the scripts use them, on the built program.
#include <gtest/gtest.h>

#include "maint/maintenance.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/memory_fs.h"
#include "platform/random.h"
#include "support/test_support.h"

namespace vd {
namespace {

using test::RunProgram;
using test::Snapshot;
using test::TempDir;

TEST(VdnightOptions, HelpAndVersionPrintOnStandardOutputAndTouchNothing) {
  TempDir dir;
  test::WriteFile(dir / "vd.cfg", "x\r\n");
  const auto tool = RunProgram(VDTOOL_PATH, {"--version"}, dir.Path());
  ASSERT_EQ(tool.out.rfind("vdtool ", 0), 0u);
  const std::string version = tool.out.substr(7);  // the same number for every program
  struct Case {
    std::string program;
    std::vector<std::string> args;
    std::string outStart;
  };
  const std::vector<Case> cases = {
      {VDNIGHT_PATH, {"--version"}, "vdnight " + version},
      {VDNIGHT_PATH, {"--help"}, "Usage: vdnight [--seed S] CONFIG\n"},
      {VDNIGHT_PATH, {"--seed", "5", "--help", "vd.cfg"}, "Usage: vdnight"},
      {VDCONV_PATH, {"--version"}, "vdconv " + version},
      {VDCONV_PATH, {"--help"}, "Usage: vdconv CHAIN_PATH DOOR_PATH\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program + " " + c.args[0]);
    const auto result = RunProgram(c.program, c.args, dir.Path());
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out.substr(0, c.outStart.size()), c.outStart);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(Snapshot(dir.Path()), (std::map<std::string, std::string>{{"vd.cfg", "x\r\n"}}));
  }
}

TEST(VdnightOptions, BadSeedIsAUsageErrorThatTouchesNothing) {
  TempDir dir;
  const auto made = RunProgram(VDTOOL_PATH, {"new", ".", "--seed", "5"}, dir.Path());
  ASSERT_EQ(made.status, 0) << made.err;
  const auto before = Snapshot(dir.Path());
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"--seed", "x", "vorandia.cfg"}, {"--seed"}, {"--seed", "-3", "vorandia.cfg"}}) {
    SCOPED_TRACE(args.back());
    const auto result = RunProgram(VDNIGHT_PATH, args, dir.Path());
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err.rfind("vdnight: --seed needs a ", 0), 0u) << result.err;
    EXPECT_NE(result.err.find("\nTry 'vdnight --help'.\n"), std::string::npos) << result.err;
    EXPECT_EQ(Snapshot(dir.Path()), before);
  }
}

// A rehearsal relies on it: `vdnight --seed S` is the month that SeededRandom(S) draws.
TEST(VdnightOptions, SeedGivesTheMonthOfThatSeededRandomSource) {
  TempDir fresh;
  const auto made = RunProgram(VDTOOL_PATH, {"new", "game", "--seed", "5"}, fresh.Path());
  ASSERT_EQ(made.status, 0) << made.err;
  const auto galaxy = Snapshot(fresh / "game");

  const auto monthOf = [&](const std::vector<std::string>& args) {
    TempDir dir;
    for (const auto& [name, bytes] : galaxy) test::WriteFile(dir / name, bytes);
    const auto result = RunProgram(VDNIGHT_PATH, args, dir.Path());
    EXPECT_EQ(result.status, 0) << result.err;
    return std::make_pair(result.out, Snapshot(dir.Path()));
  };
  const auto [out42, files42] = monthOf({"--seed", "42", "vorandia.cfg"});
  const auto [out43, files43] = monthOf({"--seed=43", "vorandia.cfg"});

  MemoryFs fs;
  for (const auto& [name, bytes] : galaxy) fs.AddFile(name, bytes);
  RecordingConsole console;
  RunRandom random(42);
  InstantClock clock;
  ASSERT_EQ(RunMaintenance(fs, console, random, "vorandia.cfg", clock), 0);
  EXPECT_EQ(files42, fs.Files());
  EXPECT_EQ(out42, console.Text());
  // The galaxy has battles in its first month, so another seed gives another month.
  EXPECT_NE(files43, files42);
}

}  // namespace
}  // namespace vd
