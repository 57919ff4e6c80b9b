// SPDX-License-Identifier: MIT
// A configuration vdnight refuses at start-up stops check, rehearse, show, standings and history
// record at once with vdnight's own line (and nothing recorded): none of them sizes anything
// from a count vdnight would not accept, so a count of a hundred billion empires costs them no
// memory and no time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/game_builder.h"
#include "support/test_support.h"

namespace vd {
namespace {

using test::GameBuilder;
using test::RunProgram;
using test::TempDir;

TEST(StartUpRefusals, EveryCommandStopsAtOnceWithVdnightsLine) {
#if defined(VD_PROGRAM_LAUNCHER) || defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the emulator and the sanitizers need more address space than this";
#else
  const std::vector<std::string> configs = {
      GameBuilder::Config("4", "99999999999"),           // Overflow, line 7
      GameBuilder::Config("99999999999", "2"),           // Overflow, line 6
      GameBuilder::Config("4", "1E30"),                  // the same, written otherwise
      GameBuilder::Config("4", "0"),                     // Subscript out of range
      GameBuilder::Config("4", "2", "0", "EMPIRE.VDA"),  // Bad file name, line 9
      "too\r\nshort\r\n",                                // Input past end of file
  };
  test::ProgramLimits limits;
  limits.addressSpace = uint64_t{512} << 20;
  limits.seconds = 30;
  for (const std::string& config : configs) {
    SCOPED_TRACE(config);
    TempDir dir;
    GameBuilder g = GameBuilder::Small();
    g.config = config;
    g.WriteTo(dir.Path());
    const auto before = test::Snapshot(dir.Path());
    const auto night = RunProgram(VDNIGHT_PATH, {"vorandia.cfg"}, dir.Path());
    ASSERT_EQ(night.status, 1);
    const std::string line = night.err;

    const auto checked = RunProgram(VDTOOL_PATH, {"check", "."}, dir.Path(), limits);
    EXPECT_EQ(checked.status, 1) << checked.err;
    EXPECT_NE(checked.out.find("stop: " + line), std::string::npos) << checked.out;
    const auto rehearsed = RunProgram(VDTOOL_PATH, {"rehearse", "."}, dir.Path(), limits);
    EXPECT_EQ(rehearsed.status, 1) << rehearsed.err;
    EXPECT_NE(rehearsed.out.find("  Stops with:\n    " + line), std::string::npos) << rehearsed.out;
    for (const std::vector<std::string>& command : std::vector<std::vector<std::string> >{
             {"show", "."}, {"standings", "."}, {"history", "record", "."}}) {
      const auto shown = RunProgram(VDTOOL_PATH, command, dir.Path(), limits);
      EXPECT_EQ(shown.status, 1) << command[0];
      EXPECT_EQ(shown.err, "vdtool: " + line) << command[0];
      EXPECT_TRUE(shown.out.empty()) << command[0];
    }
    EXPECT_EQ(test::Snapshot(dir.Path()), before);
  }
#endif
}

}  // namespace
}  // namespace vd
