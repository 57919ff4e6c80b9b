// SPDX-License-Identifier: MIT
// The layers hold at compile time too: every include, headers' included, goes down the link
// lists' arrows, and only platform/ and history/ reach the file system themselves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layout/source_rules.h"
#include "support/test_support.h"

namespace vd::layout {
namespace {

Layers BuiltLayers() { return ReadLayers(test::ReadFile(VD_LAYERS_FILE)); }

std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

TEST(Layers, EveryIncludeGoesDownTheLinkLists) {
  const Layers layers = BuiltLayers();
  ASSERT_GE(layers.libraries.size(), 10u);
  ASSERT_GE(layers.programs.size(), 3u);
  std::vector<std::string> wrong;
  size_t files = 0;
  for (const auto& [name, library] : layers.libraries) {
    for (const std::string& file : FilesOf(VD_SOURCE_DIR, library)) {
      const auto found =
          WrongIncludes(layers, file, test::ReadFile(VD_SOURCE_DIR "/" + file), library.links);
      wrong.insert(wrong.end(), found.begin(), found.end());
      ++files;
    }
  }
  for (const Target& program : layers.programs) {
    for (const std::string& file : program.places) {
      const auto found =
          WrongIncludes(layers, file, test::ReadFile(VD_SOURCE_DIR "/" + file), program.links);
      wrong.insert(wrong.end(), found.begin(), found.end());
      ++files;
    }
  }
  EXPECT_GE(files, 200u);
  EXPECT_EQ(Lines(wrong), "");
}

// The check itself, on planted lines: what it must refuse and what it must let through.
TEST(Layers, TheCheckRefusesEachWrongArrow) {
  const Layers layers = BuiltLayers();
  const auto links = [&](const std::string& library) { return layers.libraries.at(library).links; };
  struct Case {
    std::string file;
    std::string library;
    std::string text;
    bool wrong;
  };
  const Case cases[] = {
      {"game/records.h", "vd_game", "#include \"maint/maintenance.h\"\n", true},
      {"game/store.cpp", "vd_game", "  #  include \"turn/battle.h\" // later\n", true},
      {"game/store.cpp", "vd_game", "#include \"text/byte_string.h\"\n", false},
      {"game/store.cpp", "vd_game", "#include \"platform/fs.h\"\n", false},
      {"game/store.cpp", "vd_game", "#include \"game/records.h\"\n", false},
      {"tool/writers/table.cpp", "vd_tool_writers", "#include \"tool/arguments.h\"\n", true},
      {"tool/show.cpp", "vd_tool", "#include \"tool/writers/table.h\"\n", false},
      {"tool/show.cpp", "vd_tool", "#include \"history/history.h\"\n", false},
      {"standings/scores.cpp", "vd_standings", "#include \"history/history.h\"\n", true},
      {"conv/conversion.cpp", "vd_conv", "#include \"game/records.h\"\n", true},
      {"tool/show.cpp", "vd_tool", "#include \"support/test_support.h\"\n", true},
      {"tool/show.cpp", "vd_tool", "#include <sqlite3.h>\n", true},
      {"history/history.cpp", "vd_history", "#include <sqlite3.h>\n", false},
      {"game/store.cpp", "vd_game", "#include <boost/multiprecision/cpp_bin_float.hpp>\n", true},
      {"text/extended.cpp", "vd_text", "#include <boost/multiprecision/cpp_bin_float.hpp>\n",
       false},
      {"text/version.cpp", "vd_text", "#include \"program_version.h\"\n", false},
      {"game/store.cpp", "vd_game", "#include \"program_version.h\"\n", true},
      {"game/store.cpp", "vd_game", "#include <vector>\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file + ": " + c.text);
    EXPECT_EQ(WrongIncludes(layers, c.file, c.text, links(c.library)).size(), c.wrong ? 1u : 0u);
  }
}

TEST(FileAccess, OnlyPlatformAndHistoryReachTheFileSystem) {
  const Layers layers = BuiltLayers();
  std::vector<std::string> found;
  for (const auto& [name, library] : layers.libraries) {
    if (name == "vd_platform" || name == "vd_history") continue;
    for (const std::string& file : FilesOf(VD_SOURCE_DIR, library)) {
      const auto here = FileAccesses(file, test::ReadFile(VD_SOURCE_DIR "/" + file));
      found.insert(found.end(), here.begin(), here.end());
    }
  }
  for (const Target& program : layers.programs) {
    for (const std::string& file : program.places) {
      const auto here = FileAccesses(file, test::ReadFile(VD_SOURCE_DIR "/" + file));
      found.insert(found.end(), here.begin(), here.end());
    }
  }
  EXPECT_EQ(Lines(found), "");
}

// The scan itself, on planted lines.
TEST(FileAccess, TheScanFindsEachWayToTheDiskAndNothingElse) {
  struct Case {
    std::string text;
    bool access;
  };
  const Case cases[] = {
      {"  FILE* f = fopen(name, \"rb\");\n", true},
      {"  std::FILE* f = std::fopen(name, \"rb\");\n", true},
      {"  const int fd = ::open(path.c_str(), O_RDONLY);\n", true},
      {"  if (stat(p, &st) == 0) {}\n", true},
      {"  unlink (name);\n", true},
      {"  std::ifstream in(name);\n", true},
      {"  std::ofstream out{name};\n", true},
      {"#include <fstream>\n", true},
      {"#include <sys/stat.h>\n", true},
      {"  if (std::filesystem::exists(dir)) {}\n", true},
      {"  for (auto& e : std::filesystem::directory_iterator(d)) {}\n", true},
      {"namespace fs = std::filesystem;\n", true},
      {"  fs.Open(name);\n", false},
      {"  store.open(name);\n", false},
      {"  file->write(bytes);\n", false},
      {"  Rename(from, to);\n", false},
      {"  // fopen(name) is not called here\n", false},
      {"  /* unlink(name);\n     stat(name); */\n", false},
      {"  const char* text = \"open(\";\n", false},
      {"  const char* style = R\"css(a { x: stat(1); })css\";\n", false},
      {"  const std::string full = std::filesystem::path(dir).lexically_normal().string();\n",
       false},
      {"  std::fwrite(line.data(), 1, line.size(), stderr);\n", false},
      {"  const auto end = std::remove(v.begin(), v.end(), 0);\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(FileAccesses("game/planted.cpp", c.text).size(), c.access ? 1u : 0u);
  }
  // Lines keep their numbers past comments and raw strings that span lines.
  EXPECT_EQ(FileAccesses("game/planted.cpp", "/*\n\n*/ R\"(\n)\"\nfopen(n, m);\n"),
            std::vector<std::string>{"game/planted.cpp:5: fopen("});
}

}  // namespace
}  // namespace vd::layout
