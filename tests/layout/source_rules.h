// SPDX-License-Identifier: MIT
// The repository's own rules, read from its sources: which library may include which, and where
// the file system may be touched.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

namespace vd::layout {

// A library or program as CMake builds it: its name, its folder (libraries) or its sources
// (programs), and what it links directly.
struct Target {
  std::string name;
  std::vector<std::string> places;
  std::vector<std::string> links;
};

// The libraries and programs the build wrote to VD_LAYERS_FILE.
struct Layers {
  std::map<std::string, Target> libraries;  // by name, vd_game
  std::vector<Target> programs;

  // The library built from a folder ("tool/writers"); empty when none is.
  std::string LibraryOf(const std::string& folder) const;
  // The libraries `links` reaches, followed down through every library's links, `links` too.
  std::set<std::string> Reach(const std::vector<std::string>& links) const;
};

Layers ReadLayers(const std::string& text);

// The files a library's rules cover: its folder's .h and .cpp files, relative to the source tree.
std::vector<std::string> FilesOf(const std::string& sourceDir, const Target& library);

// The includes of `text` (a file of a library or program linking `links`) that go against the
// arrows: a header of a library it does not reach, of a folder that is no library, or of an
// outside library it does not link itself (SQLite, Boost). One line each, naming the file.
std::vector<std::string> WrongIncludes(const Layers& layers, const std::string& file,
                                       const std::string& text,
                                       const std::vector<std::string>& links);

// The code of a C++ file without its comments and its string and character literals.
std::string CodeOnly(const std::string& text);

// The places in `text` (C++) that reach the file system themselves: POSIX and C file calls,
// file streams, std::filesystem's operations. Working on a path's text is no access.
std::vector<std::string> FileAccesses(const std::string& file, const std::string& text);

}  // namespace vd::layout
