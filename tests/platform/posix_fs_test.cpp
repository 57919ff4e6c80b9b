// SPDX-License-Identifier: MIT
// Tests of the host's file system as the programs use it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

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

// The positional reads and writes, one at a time and in batches (the commit writes and its
// journal reads through them), leave and give the same bytes on disk as in memory.
TEST(PosixFs, PositionalReadsAndWritesMatchTheMemoryFileSystem) {
  test::TempDir dir;
  std::string original;
  for (int i = 0; i < 5000; ++i) original.push_back(static_cast<char>('a' + i % 26));
  const std::string path = dir / "Squadron.vda";
  test::WriteFile(path, original);
  const auto posix = MakePosixFs();
  MemoryFs memory;
  memory.AddFile(path, original);

  const std::vector<Fs::Extent> extents = {{0, 10},  {4990, 20}, {6000, 5},
                                           {100, 0}, {3, 4000},  {100, 10}};
  EXPECT_EQ(posix->ReadAtEach(path, extents), memory.ReadAtEach(path, extents));
  std::string reused = "left over from an earlier piece, longer than the next one";
  for (const Fs::Extent& extent : extents) {
    posix->ReadAtInto(path, extent.offset, extent.length, reused);
    EXPECT_EQ(reused, memory.ReadAt(path, extent.offset, extent.length)) << extent.offset;
  }

  const std::vector<Fs::Piece> pieces = {
      {7, "SEVEN"}, {4998, "past the end"}, {5, "overlapping"}, {6000, "after a gap"}};
  posix->WriteAtEach(path, pieces);
  for (const Fs::Piece& piece : pieces) memory.WriteAt(path, piece.offset, piece.bytes);
  EXPECT_TRUE(posix->Read(path) == memory.Read(path));
  EXPECT_EQ(posix->Size(path), 6011u);
}

// Writes large enough to start their write-back at once (the journal's pieces, a batch of
// records, the news) land exactly as small ones do: appended after what the file holds, at
// their offsets, across a gap.
TEST(PosixFs, LargeWritesLandWhereSmallOnesDo) {
  test::TempDir dir;
  const std::string path = dir / "vdnight.journal";
  const auto posix = MakePosixFs();
  MemoryFs memory;
  const auto piece = [](size_t bytes, char first) {
    std::string text;
    for (size_t i = 0; i < bytes; ++i) text.push_back(static_cast<char>(first + i % 23));
    return text;
  };
  const auto write = [&](Fs& fs, const std::string& name) {
    fs.Write(name, piece(300, 'a'));
    fs.Append(name, piece(1 << 20, 'b'));
    fs.Append(name, piece(70000, 'c'));
    fs.WriteAt(name, 5, piece(200000, 'd'));
    fs.WriteAtEach(name, {{3 << 20, piece(40000, 'e')}, {100, piece(40000, 'f')}});
    fs.Sync(name);
  };
  write(*posix, path);
  write(memory, "vdnight.journal");
  EXPECT_EQ(posix->Size(path), (3u << 20) + 40000u);
  EXPECT_TRUE(posix->Read(path) == memory.Read("vdnight.journal"));
}

// A large file's blocks are freed after its removal returns, but its name is gone at once, a
// file made under the same name right after is a new one, and what the removal names is all it
// removes: a link, not what it leads to; one name of a file with two; a FIFO, never opened.
TEST(PosixFs, RemovingALargeFileTakesItsNameAtOnceAndOnlyThat) {
  test::TempDir dir;
  const auto fs = MakePosixFs();
  const std::string large(3 << 20, 'j');
  const std::string journal = dir / "vdnight.journal";
  fs->Write(journal, large);
  fs->Remove(journal);
  EXPECT_EQ(fs->Kind(journal), EntryKind::kMissing);
  fs->Write(journal, "new");
  EXPECT_EQ(fs->Read(journal), "new");
  fs->Remove(journal);
  EXPECT_EQ(fs->Kind(journal), EntryKind::kMissing);

  const std::string target = dir / "Message.Vda";
  fs->Write(target, large);
  std::filesystem::create_symlink(target, dir / "link");
  std::filesystem::create_hard_link(target, dir / "second");
  ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
  for (const char* name : {"link", "second", "fifo"}) {
    fs->Remove(dir / name);
    EXPECT_EQ(fs->Kind(dir / name), EntryKind::kMissing) << name;
  }
  EXPECT_TRUE(fs->Read(target) == large);
  EXPECT_EQ(test::FailureText([&] { fs->Remove(dir / "missing"); }), "File not found");
}

// A FIFO or a device in place of a file would block the run or swallow its bytes: every open
// refuses it at once (the FIFO has no writer, so a blocking open would never return).
TEST(PosixFs, OnlyRegularFilesAreReadOrWritten) {
  test::TempDir dir;
  ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
  std::filesystem::create_symlink(dir / "fifo", dir / "link-to-fifo");
  std::filesystem::create_directory(dir / "sub");
  const auto fs = MakePosixFs();
  struct Case {
    std::string what;
    std::function<void()> action;
    std::string place;
  };
  const std::string fifo = dir / "fifo";
  const std::string link = dir / "link-to-fifo";
  const std::string sub = dir / "sub";
  const Case cases[] = {
      {"read a FIFO", [&] { fs->Read(fifo); }, fifo},
      {"write a FIFO", [&] { fs->Write(fifo, "x"); }, fifo},
      {"append to a FIFO", [&] { fs->Append(fifo, "x"); }, fifo},
      {"sync a FIFO", [&] { fs->Sync(fifo); }, fifo},
      {"read through a symlink to a FIFO", [&] { fs->Read(link); }, link},
      {"write through a symlink to a FIFO", [&] { fs->Write(link, "x"); }, link},
      {"read a directory", [&] { fs->Read(sub); }, sub},
      {"write a device", [&] { fs->Write("/dev/null", "x"); }, "/dev/null"},
      {"read a device", [&] { fs->Read("/dev/zero"); }, "/dev/zero"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      c.action();
      ADD_FAILURE() << "no failure";
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.Text(), "Path/File access error");
      EXPECT_EQ(failure.Place(), c.place);
    }
  }
  EXPECT_NO_THROW(fs->Sync(sub));  // a directory's entries are synced as before
}

TEST(PosixFs, WritesGoThroughSymlinksAndKeepAFileTheyMayNotChange) {
  test::TempDir dir;
  test::WriteFile(dir / "target", "old bytes");
  std::filesystem::create_symlink("target", dir / "link");
  const auto fs = MakePosixFs();
  fs->Write(dir / "link", "new");
  fs->Append(dir / "link", "er");
  EXPECT_EQ(test::ReadFile(dir / "target"), "newer");
  EXPECT_EQ(fs->Read(dir / "link"), "newer");

  if (geteuid() == 0) GTEST_SKIP() << "root may write a read-only file";
  ASSERT_EQ(chmod((dir / "target").c_str(), 0444), 0);
  EXPECT_EQ(test::FailureText([&] { fs->Write(dir / "link", "x"); }), "Permission denied");
  EXPECT_EQ(test::ReadFile(dir / "target"), "newer");
}

TEST(PosixFs, IdentityNamesTheFileBehindEveryPath) {
  test::TempDir dir;
  test::WriteFile(dir / "a", "x");
  test::WriteFile(dir / "b", "x");
  std::filesystem::create_symlink("a", dir / "link");
  std::filesystem::create_hard_link(dir / "a", dir / "hard");
  const auto fs = MakePosixFs();
  const std::string a = fs->Identity(dir / "a");
  ASSERT_FALSE(a.empty());
  EXPECT_EQ(fs->Identity(dir / "link"), a);
  EXPECT_EQ(fs->Identity(dir / "hard"), a);
  EXPECT_EQ(fs->Identity(dir.Path() + "/./a"), a);
  EXPECT_NE(fs->Identity(dir / "b"), a);
  EXPECT_EQ(fs->Identity(dir / "missing"), "");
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
