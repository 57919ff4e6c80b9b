#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/failure.h"
#include "platform/fs.h"
#include "platform/memory_fs.h"
#include "support/test_support.h"

namespace vd {
namespace {

TEST(PosixFs, OnlyANameThatIsNotThereIsMissing) {
  test::TempDir dir;
  test::WriteFile(dir / "file", "x");
  std::filesystem::create_symlink(dir / "loop2", dir / "loop1");
  std::filesystem::create_symlink(dir / "loop1", dir / "loop2");
  const auto fs = MakePosixFs();
  EXPECT_EQ(fs->Kind(dir / "missing"), EntryKind::kMissing);
  EXPECT_EQ(fs->Kind(dir / "file/below"), EntryKind::kMissing);

  struct Case {
    std::string path;
    std::string text;
  };
  const Case cases[] = {
      {dir / "loop1", "Path/File access error"},
      {dir / "loop1/file", "Path/File access error"},
      {dir / std::string(300, 'n'), "Bad file name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    try {
      fs->Kind(c.path);
      ADD_FAILURE() << "no failure";
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.Text(), c.text);
      EXPECT_EQ(failure.Place(), c.path);
    }
  }
}

TEST(PosixFs, AnotherRunsLockNamesTheBusyDirectory) {
  test::TempDir dir;
  const auto fs = MakePosixFs();
  const auto lock = fs->LockDirectory(dir.Path());
  try {
    fs->LockDirectory(dir.Path());
    ADD_FAILURE() << "no failure";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.Text(), "Permission denied");
    EXPECT_EQ(failure.Place(), "game directory " + dir.Path() + " is in use by another run");
  }
}

// Both file systems make and remove directories alike, with the same texts when they cannot.
TEST(Fs, MakesAndRemovesDirectoriesWithTheRunTimeTexts) {
  test::TempDir dir;
  const auto posix = MakePosixFs();
  MemoryFs memory;
  memory.AddDirectory(dir.Path());
  for (Fs* fs : {posix.get(), static_cast<Fs*>(&memory)}) {
    SCOPED_TRACE(fs == &memory ? "memory" : "posix");
    const std::string made = dir / (fs == &memory ? "m" : "p");
    fs->MakeDirectory(made);
    EXPECT_EQ(fs->Kind(made), EntryKind::kDirectory);
    fs->Write(made + "/file", "x");
    EXPECT_EQ(test::FailureText([&] { fs->MakeDirectory(made); }), "Path/File access error");
    EXPECT_EQ(test::FailureText([&] { fs->MakeDirectory(made + "/file"); }),
              "Path/File access error");
    EXPECT_EQ(test::FailureText([&] { fs->MakeDirectory(made + "/no/deeper"); }), "Path not found");
    EXPECT_EQ(test::FailureText([&] { fs->RemoveDirectory(made); }), "Path/File access error");
    fs->Remove(made + "/file");
    fs->RemoveDirectory(made);
    EXPECT_EQ(fs->Kind(made), EntryKind::kMissing);
    EXPECT_EQ(test::FailureText([&] { fs->RemoveDirectory(made); }), "Path not found");
  }
}

}  // namespace
}  // namespace vd
