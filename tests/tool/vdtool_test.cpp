// SPDX-License-Identifier: MIT
#include "tool/vdtool.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/memory_fs.h"
#include "support/test_support.h"
#include "tool/tool_run.h"

namespace vd {
namespace {

using test::Tool;

// vdtool reaches files only through the file system it is given: a galaxy made, checked,
// rehearsed and shown in memory, with nothing on the host's disk.
TEST(RunTool, WorksOnTheFileSystemItIsGiven) {
  MemoryFs memory;
  const auto made =
      Tool(memory, {"new", "galaxy", "--systems", "12", "--players", "3", "--seed", "9"});
  ASSERT_EQ(made.status, 0) << made.err;
  EXPECT_EQ(
      made.out.rfind("New galaxy in galaxy: 12 systems, 10 empire slots, 3 players, seed 9\n", 0),
      0u)
      << made.out;
  EXPECT_EQ(memory.Files().count("galaxy/vorandia.cfg"), 1u);
  EXPECT_EQ(memory.Files().count("galaxy/Planet.vda"), 1u);
  EXPECT_FALSE(test::FileExists("galaxy"));

  const auto check = Tool(memory, {"check", "galaxy"});
  EXPECT_EQ(check.status, 0) << check.out << check.err;
  EXPECT_NE(check.out.find("vdnight would complete the run"), std::string::npos) << check.out;
  const auto rehearsed = Tool(memory, {"rehearse", "galaxy", "--seed", "4"});
  EXPECT_EQ(rehearsed.status, 0) << rehearsed.err;
  const auto shown = Tool(memory, {"show", "galaxy", "date"});
  EXPECT_EQ(shown.status, 0) << shown.err;
  EXPECT_NE(shown.out.find("3000"), std::string::npos) << shown.out;
  const auto standings = Tool(memory, {"standings", "galaxy", "--json"});
  EXPECT_EQ(standings.status, 0) << standings.err;

  // A rehearsal changes nothing, in memory as on a disk.
  const auto before = memory.Files();
  Tool(memory, {"rehearse", "galaxy", "--months", "2"});
  EXPECT_EQ(memory.Files(), before);
}

}  // namespace
}  // namespace vd
