// SPDX-License-Identifier: MIT
// Three months of one galaxy with fixed random draws must give the same bytes on every host.
// The expected files were made by a build whose arithmetic was the x87's own; the galaxy's
// production lands on exact decimal halves (3,450,000 at 13 % among them), where a wider or
// narrower arithmetic rounds the other way.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "maint/maintenance.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/memory_fs.h"
#include "platform/random.h"
#include "support/expect_files.h"
#include "support/game_builder.h"
#include "support/test_support.h"

namespace vd {
namespace {

const std::string kFixture = std::string(VD_FIXTURE_DIR) + "/same_bytes";

// The game directory and the console after three months; the console's colour calls are in
// its log as {colour N}.
std::map<std::string, std::string> ThreeMonths() {
  MemoryFs fs;
  for (const auto& [name, bytes] : test::Snapshot(kFixture + "/before")) fs.AddFile(name, bytes);
  RecordingConsole console;
  for (uint32_t month = 1; month <= 3; ++month) {
    test::Mt19937Random draws(1000 + month);
    RunRandom random(draws);
    InstantClock clock;
    RunMaintenance(fs, console, random, "VORANDIA.CFG", clock);
  }
  std::map<std::string, std::string> result = fs.Files();
  result["console.log"] = console.Log();
  return result;
}

TEST(SameBytes, ThreeMonthsGiveTheX87sFilesOnEveryHost) {
  const std::map<std::string, std::string> result = ThreeMonths();
  // VD_WRITE_FIXTURE=DIR writes what this build gives instead, to make the expected files.
  if (const char* out = std::getenv("VD_WRITE_FIXTURE")) {
    std::filesystem::create_directories(out);
    for (const auto& [name, bytes] : result) test::WriteFile(std::string(out) + "/" + name, bytes);
    GTEST_SKIP() << "wrote " << result.size() << " files to " << out;
  }
  ASSERT_NO_FATAL_FAILURE(test::ExpectSameFiles(test::Snapshot(kFixture + "/after"), result));
  EXPECT_NE(result.at("Today.Vda").find("was captured by"), std::string::npos);
}

}  // namespace
}  // namespace vd
