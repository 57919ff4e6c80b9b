// SPDX-License-Identifier: MIT
// A configuration edited on two systems (some lines CR LF, some LF) is the same game.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "support/test_support.h"

namespace vd {
namespace {

using test::RunProgram;
using test::Snapshot;
using test::TempDir;

// Every other line end of a CR LF file made a lone LF, and one a lone CR.
std::string MixedLineEnds(const std::string& crlf) {
  std::string mixed;
  int line = 0;
  for (size_t i = 0; i < crlf.size(); ++i) {
    if (crlf.compare(i, 2, "\r\n") != 0) {
      mixed += crlf[i];
      continue;
    }
    ++line;
    mixed += line == 5 ? "\r" : line % 2 == 0 ? "\n" : "\r\n";
    ++i;
  }
  return mixed;
}

TEST(MixedLineEnds, ConfigurationGivesTheMonthOfItsCrLfForm) {
  TempDir fresh;
  const auto made = RunProgram(VDTOOL_PATH, {"new", "game", "--seed", "5"}, fresh.Path());
  ASSERT_EQ(made.status, 0) << made.err;
  const std::map<std::string, std::string> galaxy = Snapshot(fresh / "game");
  const std::string crlf = galaxy.at("vorandia.cfg");
  ASSERT_EQ(crlf.substr(crlf.size() - 2), "\r\n");
  const std::string mixed = MixedLineEnds(crlf);
  ASSERT_NE(mixed.find("\n"), mixed.find("\r\n"));

  const auto monthWith = [&](const std::string& config) {
    TempDir dir;
    for (const auto& [name, bytes] : galaxy) test::WriteFile(dir / name, bytes);
    test::WriteFile(dir / "vorandia.cfg", config);
    const auto result = RunProgram(VDNIGHT_PATH, {"--seed", "42", "vorandia.cfg"}, dir.Path());
    EXPECT_EQ(result.status, 0) << result.err;
    std::map<std::string, std::string> files = Snapshot(dir.Path());
    files.erase("vorandia.cfg");
    files["(console)"] = result.out;
    return files;
  };
  const std::map<std::string, std::string> month = monthWith(crlf);
  EXPECT_NE(month.at("Planet.vda"), galaxy.at("Planet.vda")) << "the month changed nothing";
  EXPECT_EQ(monthWith(mixed), month);
}

}  // namespace
}  // namespace vd
