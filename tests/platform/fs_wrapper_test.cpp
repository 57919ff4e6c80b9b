// SPDX-License-Identifier: MIT
#include "platform/fs_wrapper.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/memory_fs.h"

namespace vd {
namespace {

// A memory file system that notes each call it gets by name.
class CallLog : public MemoryFs {
 public:
  std::vector<std::string> calls;

  // Notes the call, then makes it.
  template <typename Call>
  auto Note(const char* name, Call call) {
    calls.push_back(name);
    return call();
  }

  EntryKind Kind(const std::string& p) override {
    return Note("Kind", [&] { return MemoryFs::Kind(p); });
  }
  std::vector<std::string> List(const std::string& d) override {
    return Note("List", [&] { return MemoryFs::List(d); });
  }
  std::string Read(const std::string& p) override {
    return Note("Read", [&] { return MemoryFs::Read(p); });
  }
  uint64_t Size(const std::string& p) override {
    return Note("Size", [&] { return MemoryFs::Size(p); });
  }
  std::string ReadAt(const std::string& p, uint64_t at, size_t n) override {
    return Note("ReadAt", [&] { return MemoryFs::ReadAt(p, at, n); });
  }
  void ReadAtInto(const std::string& p, uint64_t at, size_t n, std::string& bytes) override {
    calls.push_back("ReadAtInto");
    MemoryFs::ReadAtInto(p, at, n, bytes);
  }
  std::vector<std::string> ReadAtEach(const std::string& p,
                                      const std::vector<Extent>& extents) override {
    return Note("ReadAtEach", [&] { return MemoryFs::ReadAtEach(p, extents); });
  }
  void Write(const std::string& p, const std::string& b) override {
    calls.push_back("Write");
    MemoryFs::Write(p, b);
  }
  void Append(const std::string& p, const std::string& b) override {
    calls.push_back("Append");
    MemoryFs::Append(p, b);
  }
  void WriteAt(const std::string& p, uint64_t at, std::string_view b) override {
    calls.push_back("WriteAt");
    MemoryFs::WriteAt(p, at, b);
  }
  void WriteAtEach(const std::string& p, const std::vector<Piece>& pieces) override {
    calls.push_back("WriteAtEach");
    MemoryFs::WriteAtEach(p, pieces);
  }
  void Truncate(const std::string& p, uint64_t n) override {
    calls.push_back("Truncate");
    MemoryFs::Truncate(p, n);
  }
  std::string CreationTarget(const std::string& p) override {
    return Note("CreationTarget", [&] { return MemoryFs::CreationTarget(p); });
  }
  void Remove(const std::string& p) override {
    calls.push_back("Remove");
    MemoryFs::Remove(p);
  }
  void Rename(const std::string& f, const std::string& t) override {
    calls.push_back("Rename");
    MemoryFs::Rename(f, t);
  }
  void MakeDirectory(const std::string& d) override {
    calls.push_back("MakeDirectory");
    MemoryFs::MakeDirectory(d);
  }
  void RemoveDirectory(const std::string& d) override {
    calls.push_back("RemoveDirectory");
    MemoryFs::RemoveDirectory(d);
  }
  void Sync(const std::string& p) override {
    calls.push_back("Sync");
    MemoryFs::Sync(p);
  }
  std::unique_ptr<DirectoryLock> TryLockDirectory(const std::string& d, LockMode mode,
                                                  LockHolder& holder) override {
    return Note("TryLockDirectory", [&] { return MemoryFs::TryLockDirectory(d, mode, holder); });
  }
  std::string Identity(const std::string& p) override {
    return Note("Identity", [&] { return MemoryFs::Identity(p); });
  }
  // The checks a wrapper must not answer itself: the night's locked file system is one, and
  // a check it swallowed would let a planted link or a device through unseen.
  void CheckWritePath(const std::string& p) override {
    Note("CheckWritePath", [&] { MemoryFs::CheckWritePath(p); });
  }
  bool IsLink(const std::string& p) override {
    return Note("IsLink", [&] { return MemoryFs::IsLink(p); });
  }
  bool IsSpecialFile(const std::string& p) override {
    return Note("IsSpecialFile", [&] { return MemoryFs::IsSpecialFile(p); });
  }
  void RunAsOwnerOf(const std::string& d) override {
    Note("RunAsOwnerOf", [&] { MemoryFs::RunAsOwnerOf(d); });
  }
  bool MayChange(const std::string& p) override {
    return Note("MayChange", [&] { return MemoryFs::MayChange(p); });
  }
  std::optional<uint64_t> FreeSpace(const std::string& d) override {
    return Note("FreeSpace", [&] { return MemoryFs::FreeSpace(d); });
  }
};

// Each call reaches the target first as that call, never as the whole-file reads and writes
// Fs's defaults would make of it.
TEST(FsWrapper, PassesEveryCallOnAsItself) {
  CallLog target;
  FsWrapper wrapper(target);
  Fs& fs = wrapper;
  std::string bytes;
  const std::vector<std::pair<std::string, std::function<void()>>> calls = {
      {"Write", [&] { fs.Write("f", "abcdef"); }},
      {"Append", [&] { fs.Append("f", "g"); }},
      {"WriteAt", [&] { fs.WriteAt("f", 1, "B"); }},
      {"WriteAtEach",
       [&] {
         fs.WriteAtEach("f", {{2, "C"}});
       }},
      {"Truncate", [&] { fs.Truncate("f", 5); }},
      {"Kind", [&] { EXPECT_EQ(fs.Kind("f"), EntryKind::kFile); }},
      {"List", [&] { EXPECT_EQ(fs.List(".").size(), 1u); }},
      {"Read", [&] { EXPECT_EQ(fs.Read("f"), "aBCde"); }},
      {"Size", [&] { EXPECT_EQ(fs.Size("f"), 5u); }},
      {"ReadAt", [&] { EXPECT_EQ(fs.ReadAt("f", 1, 2), "BC"); }},
      {"ReadAtInto", [&] { fs.ReadAtInto("f", 3, 2, bytes); }},
      {"ReadAtEach",
       [&] {
         EXPECT_EQ(fs.ReadAtEach("f", {{0, 1}}).at(0), "a");
       }},
      {"CreationTarget", [&] { EXPECT_EQ(fs.CreationTarget("f"), "f"); }},
      {"Sync", [&] { fs.Sync("f"); }},
      {"Rename", [&] { fs.Rename("f", "g"); }},
      {"Remove", [&] { fs.Remove("g"); }},
      {"MakeDirectory", [&] { fs.MakeDirectory("d"); }},
      {"TryLockDirectory",
       [&] {
         LockHolder holder = LockHolder::kRun;
         EXPECT_NE(fs.TryLockDirectory("d", LockMode::kShared, holder), nullptr);
       }},
      {"RemoveDirectory", [&] { fs.RemoveDirectory("d"); }},
      {"Identity", [&] { fs.Identity("d"); }},
      {"CheckWritePath", [&] { fs.CheckWritePath("f"); }},
      {"IsLink", [&] { fs.IsLink("f"); }},
      {"IsSpecialFile", [&] { fs.IsSpecialFile("f"); }},
      {"RunAsOwnerOf", [&] { fs.RunAsOwnerOf("."); }},
      {"MayChange", [&] { fs.MayChange("f"); }},
      {"FreeSpace", [&] { fs.FreeSpace("."); }},
  };
  for (const auto& [name, call] : calls) {
    target.calls.clear();
    call();
    ASSERT_FALSE(target.calls.empty()) << name;
    EXPECT_EQ(target.calls.front(), name);
  }
  EXPECT_EQ(bytes, "de");
}

}  // namespace
}  // namespace vd
