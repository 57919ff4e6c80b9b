// SPDX-License-Identifier: MIT
// ARCHITECTURE.md stays a true map: every folder, library and file it names exists, and every
// library the build makes is on it.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <string>

#include "layout/source_rules.h"
#include "support/test_support.h"

namespace vd::layout {
namespace {

const std::string kMap = std::string(VD_SOURCE_DIR) + "/ARCHITECTURE.md";

// The repository paths a text names: folders ("game/", "tool/writers/") and files with an
// extension ("game/commit.cpp", ".github/workflows/ci.yml"), standing alone as words.
std::set<std::string> NamedPaths(const std::string& text) {
  static const std::regex path(
      R"((?:^|[\s(`"])((?:\.?[\w-]+/)+(?:[\w-]+\.\w+)?)(?=$|[\s),.;:`"]))");
  std::set<std::string> paths;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), path); it != std::sregex_iterator();
       ++it) {
    paths.insert((*it)[1]);
  }
  return paths;
}

TEST(Map, EveryFolderLibraryAndFileItNamesExists) {
  const std::string map = test::ReadFile(kMap);
  const std::set<std::string> paths = NamedPaths(map);
  EXPECT_GE(paths.size(), 40u);
  for (const std::string& named : paths) {
    EXPECT_TRUE(std::filesystem::exists(std::string(VD_SOURCE_DIR) + "/" + named))
        << "ARCHITECTURE.md names " << named << ", which is not there";
  }
  const Layers layers = ReadLayers(test::ReadFile(VD_LAYERS_FILE));
  static const std::regex library(R"(`(vd_\w+)`)");
  size_t libraries = 0;
  for (auto it = std::sregex_iterator(map.begin(), map.end(), library);
       it != std::sregex_iterator(); ++it, ++libraries) {
    EXPECT_EQ(layers.libraries.count((*it)[1]), 1u)
        << "ARCHITECTURE.md names " << (*it)[1] << ", which the build does not make";
  }
  EXPECT_GE(libraries, 1u);
}

TEST(Map, EveryLibraryIsOnIt) {
  const std::string map = test::ReadFile(kMap);
  for (const auto& [name, library] : ReadLayers(test::ReadFile(VD_LAYERS_FILE)).libraries) {
    const std::string row = "| `" + library.places.front() + "/` |";
    EXPECT_NE(map.find(row), std::string::npos) << name << " has no row " << row;
  }
}

// The names the map's test looks for, and the words it leaves alone.
TEST(Map, ItsTestReadsPathsAsWords) {
  EXPECT_EQ(NamedPaths("`game/` and game/commit.cpp, (tool/writers/) `.github/workflows/ci.yml`."),
            (std::set<std::string>{".github/workflows/ci.yml", "game/", "game/commit.cpp",
                                   "tool/writers/"}));
  EXPECT_EQ(NamedPaths("and/or /usr/src/googletest build-<target>/ new_game*/ CR/LF x=/tmp/a/"),
            std::set<std::string>{});
}

}  // namespace
}  // namespace vd::layout
