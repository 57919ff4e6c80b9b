// SPDX-License-Identifier: MIT
// Tests of resolving DOS-style names on the host.
#include "platform/paths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/directory_lock.h"
#include "platform/failure.h"
#include "platform/memory_fs.h"
#include "support/test_support.h"

namespace vd {
namespace {

using test::FailureText;

TEST(ResolvePath, MatchesEveryComponentInAnyLetterCase) {
  test::TempDir dir;
  std::filesystem::create_directories(dir / "Game/Bulletins");
  test::WriteFile(dir / "Game/EMPIRE.VDA", "e");
  test::WriteFile(dir / "Game/Bulletins/vd.cfg", "c");
  const auto fs = MakePosixFs();
  struct Case {
    std::string name;
    std::string path;
    bool directoryExists;
  };
  const std::string root = dir.Path();
  const Case cases[] = {
      {root + "/GAME/empire.vda", root + "/Game/EMPIRE.VDA", true},
      {root + "\\game\\BULLETINS\\VD.CFG", root + "/Game/Bulletins/vd.cfg", true},
      {root + "/GAME/New.Vda", root + "/Game/New.Vda", true},
      {root + "/NoSuch/file", root + "/NoSuch/file", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ResolvedPath resolved = ResolvePath(*fs, c.name);
    EXPECT_EQ(resolved.path, c.path);
    EXPECT_EQ(resolved.directoryExists, c.directoryExists);
  }
}

TEST(ResolvePath, OfNamesDifferingOnlyInCaseTheExactOneWinsElseTheFirstInByteOrder) {
  struct Case {
    std::vector<std::string> onDisk;
    std::string asked;
    std::string chosen;
  };
  const Case cases[] = {
      {{"both", "BOTH", "Both"}, "both", "both"},
      {{"both", "BOTH", "Both"}, "bOTH", "BOTH"},
      {{"both", "bOth"}, "BOTH", "bOth"},
      {{"EMPIRE.VDA"}, "Empire.vda", "EMPIRE.VDA"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.asked);
    // Created in reverse byte order, so a directory that lists by creation lists the last first.
    MemoryFs fs;
    for (auto name = c.onDisk.rbegin(); name != c.onDisk.rend(); ++name) fs.AddFile(*name, "");
    EXPECT_EQ(ResolvePath(fs, c.asked).path, c.chosen);
    test::TempDir dir;
    for (auto name = c.onDisk.rbegin(); name != c.onDisk.rend(); ++name) {
      test::WriteFile(dir / *name, "");
    }
    const auto posix = MakePosixFs();
    EXPECT_EQ(ResolvePath(*posix, dir / c.asked).path, dir / c.chosen);
  }
}

// One name is one file: entries that differ only in letter case are refused, naming them all,
// unless they are one file (links) or hold the same bytes, whether the name is a file or a
// directory on the way, and whether or not one of them is named exactly.
TEST(ResolvePath, ANameOfSeveralDifferentEntriesIsRefused) {
  struct Case {
    std::string name;
    std::map<std::string, std::string> files;  // path -> bytes
    std::vector<std::string> directories;
    std::string asked;
    std::string failure;  // empty: resolves to `chosen`
    std::string chosen = {};
    std::vector<std::string> twins = {};
  };
  const std::vector<Case> cases = {
      {"a fresh chain.txt beside a stale CHAIN.TXT",
       {{"temp/CHAIN.TXT", "stale"}, {"temp/chain.txt", "fresh"}},
       {"temp"},
       "temp/CHAIN.TXT",
       "temp/CHAIN.TXT and temp/chain.txt differ only in letter case"},
      {"neither named exactly",
       {{"temp/CHAIN.TXT", "stale"}, {"temp/chain.txt", "fresh"}},
       {"temp"},
       "temp/Chain.txt",
       "temp/CHAIN.TXT and temp/chain.txt differ only in letter case"},
      {"three of them",
       {{"EMPIRE.VDA", "1"}, {"Empire.vda", "1"}, {"empire.vda", "2"}},
       {},
       "Empire.vda",
       "EMPIRE.VDA, Empire.vda and empire.vda differ only in letter case"},
      {"case-twin directories",
       {{"Temp/CHAIN.TXT", "a"}, {"temp/chain.txt", "a"}},
       {"Temp", "temp"},
       "TEMP/CHAIN.TXT",
       "Temp and temp differ only in letter case"},
      {"case-twin directories, one named exactly",
       {{"Temp/x", "a"}},
       {"Temp", "temp"},
       "temp/x",
       "Temp and temp differ only in letter case"},
      {"a file and a directory",
       {{"game", "file"}},
       {"GAME"},
       "game",
       "GAME and game differ only in letter case"},
      {"the same bytes: the exact name",
       {{"EMPIRE.VDA", "same"}, {"Empire.vda", "same"}},
       {},
       "Empire.vda",
       "",
       "Empire.vda",
       {"EMPIRE.VDA"}},
      {"the same bytes: else the first in byte order",
       {{"EMPIRE.VDA", "same"}, {"Empire.vda", "same"}, {"empire.vda", "same"}},
       {},
       "EMPIRE.vda",
       "",
       "EMPIRE.VDA",
       {"Empire.vda", "empire.vda"}},
      {"empty files", {{"d/a", ""}, {"d/A", ""}}, {"d"}, "D/a", "", "d/a", {"d/A"}},
      {"the same length, other bytes",
       {{"Date.Vda", "1234"}, {"DATE.VDA", "1235"}},
       {},
       "date.vda",
       "DATE.VDA and Date.Vda differ only in letter case"},
      {"a twin elsewhere does not matter",
       {{"a/EMPIRE.VDA", "1"}, {"b/empire.vda", "2"}},
       {"a", "b"},
       "a/empire.vda",
       "",
       "a/EMPIRE.VDA"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryFs memory;
    test::TempDir dir;
    for (const std::string& d : c.directories) {
      memory.AddDirectory(d);
      std::filesystem::create_directories(dir / d);
    }
    for (const auto& [path, bytes] : c.files) {
      memory.AddFile(path, bytes);
      test::WriteFile(dir / path, bytes);
    }
    const auto posix = MakePosixFs();
    const std::string root = dir.Path() + "/";
    for (Fs* fs : {static_cast<Fs*>(&memory), posix.get()}) {
      const std::string prefix = fs == &memory ? "" : root;
      if (!c.failure.empty()) {
        try {
          ResolvePath(*fs, prefix + c.asked);
          ADD_FAILURE() << "resolved";
        } catch (const Failure& failure) {
          EXPECT_EQ(failure.Text(), "Bad file name");
          // The POSIX places carry the full paths of the entries.
          std::string place = failure.Place();
          for (size_t at; (at = place.find(root)) != std::string::npos;)
            place.erase(at, root.size());
          EXPECT_EQ(place, c.failure);
        }
        continue;
      }
      const ResolvedPath resolved = ResolvePath(*fs, prefix + c.asked);
      EXPECT_EQ(resolved.path, prefix + c.chosen);
      std::vector<std::string> twins;
      for (const std::string& twin : c.twins) twins.push_back(prefix + twin);
      EXPECT_EQ(resolved.twins, twins);
    }
  }
}

// A link in another letter case (a sysop's way to please a program that wants one spelling)
// is the same file or directory, whatever the bytes would say.
TEST(ResolvePath, LinksToOneEntryAreOneName) {
  test::TempDir dir;
  std::filesystem::create_directories(dir / "temp");
  test::WriteFile(dir / "temp/CHAIN.TXT", "chain");
  std::filesystem::create_directory_symlink("temp", dir / "Temp");
  std::filesystem::create_symlink("CHAIN.TXT", dir / "temp/chain.txt");
  const auto fs = MakePosixFs();
  const ResolvedPath resolved = ResolvePath(*fs, dir / "TEMP/Chain.Txt");
  EXPECT_EQ(resolved.path, dir / "Temp/CHAIN.TXT");
  EXPECT_EQ(resolved.twins, std::vector<std::string>{dir / "Temp/chain.txt"});
}

// A directory that may be searched but not listed (mode 0711, common for a home directory):
// exact names are found there as before, another spelling is the listing's failure.
TEST(ResolvePath, AnUnlistableDirectoryIsTakenAtItsWord) {
  class UnlistableFs : public MemoryFs {
   public:
    std::vector<std::string> List(const std::string& dir) override {
      if (dir == "home") Fail(FailureText::kPermissionDenied, dir);
      return MemoryFs::List(dir);
    }
  } fs;
  fs.AddDirectory("home");
  fs.AddDirectory("home/game");
  fs.AddFile("home/game/EMPIRE.VDA", "e");
  EXPECT_EQ(ResolvePath(fs, "home/game/empire.vda").path, "home/game/EMPIRE.VDA");
  EXPECT_EQ(FailureText([&] { ResolvePath(fs, "home/Game/EMPIRE.VDA"); }), "Permission denied");
}

TEST(PathResolver, ListsEachDirectoryOnce) {
  class CountingFs : public MemoryFs {
   public:
    int listings = 0;
    std::vector<std::string> List(const std::string& dir) override {
      ++listings;
      return MemoryFs::List(dir);
    }
  } fs;
  fs.AddDirectory("game");
  fs.AddFile("game/EMPIRE.VDA", "");
  fs.AddFile("game/Planet.vda", "");
  for (int n = 1; n <= 200; ++n) fs.AddFile("game/BBS" + std::to_string(n) + ".TXT", "");
  PathResolver resolver(fs);
  EXPECT_EQ(resolver.Resolve("game/Planet.vda").path, "game/Planet.vda");
  EXPECT_EQ(fs.listings, 2);  // an exact name too: a twin in another case must be seen
  EXPECT_EQ(resolver.Resolve("GAME/empire.vda").path, "game/EMPIRE.VDA");
  EXPECT_EQ(resolver.Resolve("game/SQUADRON.VDA").path, "game/SQUADRON.VDA");
  EXPECT_EQ(resolver.Resolve("game/planet.VDA").path, "game/Planet.vda");
  EXPECT_EQ(fs.listings, 2);  // the root once, the game directory once
}

TEST(PosixFs, CreationTargetFollowsLinksToTheFileACreateMakes) {
  test::TempDir dir;
  std::filesystem::create_directories(dir / "sub");
  std::filesystem::create_symlink("sub/target.txt", dir / "bull.txt");
  std::filesystem::create_symlink(dir / "bull.txt", dir / "chain.txt");
  const auto fs = MakePosixFs();
  EXPECT_EQ(fs->CreationTarget(dir / "bull.txt"), dir / "sub/target.txt");
  EXPECT_EQ(fs->CreationTarget(dir / "chain.txt"), dir / "sub/target.txt");
  EXPECT_EQ(fs->CreationTarget(dir / "plain.txt"), dir / "plain.txt");
}

TEST(DeleteFiles, DeletesOneFileOrEveryWildcardMatch) {
  test::TempDir dir;
  for (const char* name : {"DOOR.SYS", "a.bak", "B.BAK", "keep.txt"})
    test::WriteFile(dir / name, "x");
  const auto fs = MakePosixFs();
  DeleteFiles(*fs, dir / "door.sys");
  EXPECT_FALSE(test::FileExists(dir / "DOOR.SYS"));
  DeleteFiles(*fs, dir / "*.bak");
  EXPECT_FALSE(test::FileExists(dir / "a.bak"));
  EXPECT_FALSE(test::FileExists(dir / "B.BAK"));
  EXPECT_TRUE(test::FileExists(dir / "keep.txt"));
  EXPECT_EQ(FailureText([&] { DeleteFiles(*fs, dir / "door.sys"); }), "File not found");
  EXPECT_EQ(FailureText([&] { DeleteFiles(*fs, dir / "*.zip"); }), "File not found");
  EXPECT_EQ(FailureText([&] { DeleteFiles(*fs, dir / "nodir/x"); }), "Path not found");
}

TEST(WildcardMatch, StarAndQuestionMark) {
  EXPECT_TRUE(WildcardMatch("*.SYS", "door.sys"));
  EXPECT_TRUE(WildcardMatch("D??R.*", "DOOR.SYS"));
  EXPECT_FALSE(WildcardMatch("D?R.*", "DOOR.SYS"));
  EXPECT_TRUE(WildcardMatch("*", ""));
  EXPECT_FALSE(WildcardMatch("a*b", "ac"));
}

TEST(PosixFs, FailuresCarryTheRunTimeErrorTexts) {
  test::TempDir dir;
  const auto fs = MakePosixFs();
  EXPECT_EQ(FailureText([&] { fs->Read(dir / "missing"); }), "File not found");
  EXPECT_EQ(FailureText([&] { fs->Read(dir / "nodir/missing"); }), "Path not found");
  EXPECT_EQ(FailureText([&] { fs->Write(dir / "nodir/new", "x"); }), "Path not found");
  fs->Write(dir / "f", "abc");
  fs->Append(dir / "f", "de");
  EXPECT_EQ(fs->Read(dir / "f"), "abcde");
  InstantClock clock;
  const auto lock = LockForRun(*fs, clock, dir.Path());
  EXPECT_EQ(FailureText([&] { LockForRun(*fs, clock, dir.Path()); }), "Permission denied");
}

}  // namespace
}  // namespace vd
