// SPDX-License-Identifier: MIT
// Tests of resolving DOS-style names on the host.
#include "platform/paths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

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
  test::WriteFile(dir / "Game/both", "lower");
  test::WriteFile(dir / "Game/BOTH", "upper");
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
      {root + "/GAME/both", root + "/Game/both", true},  // the exact name first
      {root + "/GAME/New.Vda", root + "/Game/New.Vda", true},
      {root + "/NoSuch/file", root + "/NoSuch/file", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ResolvedPath resolved = ResolvePath(*fs, c.name);
    EXPECT_EQ(resolved.path, c.path);
    EXPECT_EQ(resolved.directoryExists, c.directoryExists);
  }
  const std::string either = ResolvePath(*fs, root + "/GAME/Both").path;
  EXPECT_TRUE(either == root + "/Game/both" || either == root + "/Game/BOTH") << either;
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

TEST(PathResolver, ListsADirectoryOnlyForANameNotThereExactly) {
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
  PathResolver resolver(fs);
  EXPECT_EQ(resolver.Resolve("game/Planet.vda").path, "game/Planet.vda");
  EXPECT_EQ(fs.listings, 0);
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
  const auto lock = fs->LockDirectory(dir.Path());
  EXPECT_EQ(FailureText([&] { fs->LockDirectory(dir.Path()); }), "Permission denied");
}

}  // namespace
}  // namespace vd
