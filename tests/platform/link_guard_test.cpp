// SPDX-License-Identifier: MIT
// Tests of the guarded walk: no write through another user's link, a dangling link or a second
// hard link, on the host's file system and through PosixFs.
#include "platform/link_guard.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/failure.h"
#include "platform/fs.h"
#include "support/test_support.h"

namespace vd {
namespace {

constexpr uid_t kNobody = 65534;

// A symbolic link at `at` to `target`, owned by `owner` (the test's own user when that is
// who runs the test).
void Link(const std::string& target, const std::string& at, uid_t owner) {
  std::filesystem::create_symlink(target, at);
  if (owner != geteuid()) {
    ASSERT_EQ(lchown(at.c_str(), owner, owner), 0);
  }
}

// A game directory beside a directory outside it, whose file "secret" a planted link would
// lead a write to.
struct Setting {
  test::TempDir game;
  test::TempDir outside;
  Setting() { test::WriteFile(outside / "secret", "secret"); }
};

struct Plant {
  const char* what;
  std::function<void(Setting&)> make;
  bool refused;  // a write through "Empire.vda" (or "text/Empire.vda") is refused
};

std::vector<Plant> Plants() {
  return {
      {"another user's link to a file outside",
       [](Setting& s) { Link(s.outside / "secret", s.game / "Empire.vda", kNobody); }, true},
      {"root's (or the running user's) link to a file outside",
       [](Setting& s) { Link(s.outside / "secret", s.game / "Empire.vda", geteuid()); }, false},
      {"a relative link of the running user in the directory",
       [](Setting& s) {
         test::WriteFile(s.game / "real.vda", "secret");
         Link("real.vda", s.game / "Empire.vda", geteuid());
       },
       false},
      {"a trusted link to another user's link",
       [](Setting& s) {
         Link(s.outside / "secret", s.game / "hop", kNobody);
         Link("hop", s.game / "Empire.vda", geteuid());
       },
       true},
      {"another user's link to a trusted link",
       [](Setting& s) {
         Link(s.outside / "secret", s.game / "hop", geteuid());
         Link("hop", s.game / "Empire.vda", kNobody);
       },
       true},
      {"a second hard link to a file outside",
       [](Setting& s) {
         std::filesystem::create_hard_link(s.outside / "secret", s.game / "Empire.vda");
       },
       true},
      {"another user's link as the directory on the way",
       [](Setting& s) {
         test::WriteFile(s.outside / "Empire.vda", "secret");
         Link(s.outside.Path(), s.game / "text", kNobody);
       },
       true},
      {"the running user's link as the directory on the way",
       [](Setting& s) {
         test::WriteFile(s.outside / "Empire.vda", "secret");
         Link(s.outside.Path(), s.game / "text", geteuid());
       },
       false},
  };
}

std::string Place(const Plant& plant, const Setting& s) {
  const std::string what = plant.what;
  return what.find("directory on the way") != std::string::npos ? s.game / "text/Empire.vda"
                                                                : s.game / "Empire.vda";
}

// The bytes a write led to, wherever the plant makes it land.
std::string Landed(const Plant& plant, const Setting& s) {
  const std::string what = plant.what;
  if (what.find("directory on the way") != std::string::npos) {
    return test::ReadFile(s.outside / "Empire.vda");
  }
  if (what.find("relative link") != std::string::npos) return test::ReadFile(s.game / "real.vda");
  return test::ReadFile(s.outside / "secret");
}

// Every way PosixFs changes a file meets the same refusal, and leaves the file behind the plant
// as it was; a trusted way leads the write where it points.
TEST(LinkGuard, EveryWriteRefusesAPlantedLinkAndFollowsATrustedOne) {
  if (geteuid() != 0) GTEST_SKIP() << "another user's link can only be made by root";
  struct Write {
    const char* name;
    std::function<void(Fs&, const std::string&)> write;
    std::string landed;  // "secret" after it
  };
  const std::vector<Write> writes = {
      {"Write", [](Fs& fs, const std::string& p) { fs.Write(p, "month"); }, "month"},
      {"Append", [](Fs& fs, const std::string& p) { fs.Append(p, "+"); }, "secret+"},
      {"WriteAt", [](Fs& fs, const std::string& p) { fs.WriteAt(p, 0, "S"); }, "Secret"},
      {"WriteAtEach",
       [](Fs& fs, const std::string& p) {
         fs.WriteAtEach(p, {{1, "E"}});
       },
       "sEcret"},
      {"Truncate", [](Fs& fs, const std::string& p) { fs.Truncate(p, 3); }, "sec"},
  };
  const auto fs = MakePosixFs();
  for (const Plant& plant : Plants()) {
    for (const Write& write : writes) {
      SCOPED_TRACE(std::string(plant.what) + ", " + write.name);
      Setting s;
      plant.make(s);
      const std::string path = Place(plant, s);
      EXPECT_EQ(test::FailureText([&] { fs->CheckWritePath(path); }),
                plant.refused ? "Permission denied" : "(no failure)");
      try {
        write.write(*fs, path);
        EXPECT_FALSE(plant.refused) << "written through";
      } catch (const Failure& failure) {
        EXPECT_TRUE(plant.refused) << failure.Text();
        EXPECT_EQ(failure.Text(), "Permission denied");
        EXPECT_EQ(failure.Place(), path);
      }
      EXPECT_EQ(Landed(plant, s), plant.refused ? "secret" : write.landed);
    }
  }
}

// Reading follows the same links (a planted one would carry another user's file into what the
// programs show), but a second hard link is no harm to a reader.
TEST(LinkGuard, ReadsFollowOnlyTrustedLinks) {
  if (geteuid() != 0) GTEST_SKIP() << "another user's link can only be made by root";
  const auto fs = MakePosixFs();
  for (const Plant& plant : Plants()) {
    SCOPED_TRACE(plant.what);
    Setting s;
    plant.make(s);
    const bool hard = std::string(plant.what).find("hard link") != std::string::npos;
    EXPECT_EQ(test::FailureText([&] { fs->Read(Place(plant, s)); }),
              plant.refused && !hard ? "Permission denied" : "(no failure)");
  }
}

// Nothing is made through a dangling link, whoever owns it: the name a creation would take is
// refused (WriteNew: taken), and no file appears where it points.
TEST(LinkGuard, NothingIsCreatedThroughADanglingLink) {
  const auto fs = MakePosixFs();
  std::vector<uid_t> owners = {geteuid()};
  if (geteuid() == 0) owners.push_back(kNobody);
  for (const uid_t owner : owners) {
    SCOPED_TRACE(owner);
    Setting s;
    Link(s.outside / "made", s.game / "Message.Vda", owner);
    const std::string path = s.game / "Message.Vda";
    EXPECT_EQ(test::FailureText([&] { fs->CheckWritePath(path); }), "Permission denied");
    EXPECT_EQ(test::FailureText([&] { fs->Write(path, "x"); }), "Permission denied");
    EXPECT_EQ(test::FailureText([&] { fs->Append(path, "x"); }), "Permission denied");
    EXPECT_FALSE(fs->WriteNew(path, "x"));
    EXPECT_EQ(test::FailureText([&] { OpenGuarded(path, O_WRONLY | O_CREAT); }),
              "Permission denied");
    EXPECT_FALSE(test::FileExists(s.outside / "made"));
    EXPECT_TRUE(fs->IsLink(path));
  }
}

// What acts on a name itself (remove, rename, a new directory) takes the name, not what a link
// there points to; but a planted link among the directories on the way is refused.
TEST(LinkGuard, NamesAreChangedInTheDirectoryTheWalkReached) {
  if (geteuid() != 0) GTEST_SKIP() << "another user's link can only be made by root";
  const auto fs = MakePosixFs();
  {
    Setting s;
    Link(s.outside / "secret", s.game / "Yesterdy.Vda", kNobody);
    fs->Remove(s.game / "Yesterdy.Vda");
    EXPECT_FALSE(fs->IsLink(s.game / "Yesterdy.Vda"));
    EXPECT_EQ(test::ReadFile(s.outside / "secret"), "secret");
  }
  Setting s;
  Link(s.outside.Path(), s.game / "text", kNobody);
  const std::vector<std::function<void()>> changes = {
      [&] { fs->Remove(s.game / "text/secret"); },
      [&] { fs->Rename(s.game / "text/secret", s.game / "taken"); },
      [&] { fs->Rename(s.game / "here", s.game / "text/secret"); },
      [&] { fs->MakeDirectory(s.game / "text/made"); },
      [&] { fs->WriteNew(s.game / "text/made", "x"); },
  };
  test::WriteFile(s.game / "here", "here");
  for (size_t i = 0; i < changes.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(test::FailureText(changes[i]), "Permission denied");
  }
  EXPECT_EQ(test::Snapshot(s.outside.Path()),
            (std::map<std::string, std::string>{{"secret", "secret"}}));
  EXPECT_TRUE(test::FileExists(s.game / "here"));
}

// The history database's companions may not be links at all; a missing name passes, and so
// does a missing name in a directory reached through a trusted link.
TEST(LinkGuard, ACompanionMayNotBeALinkWhoeverOwnsIt) {
  Setting s;
  test::WriteFile(s.game / "db", "");
  Link("db", s.game / "db-wal", geteuid());
  EXPECT_EQ(test::FailureText([&] { CheckWritePath(s.game / "db-wal", LastLink::kRefuse); }),
            "Permission denied");
  EXPECT_EQ(test::FailureText([&] { CheckWritePath(s.game / "db-wal"); }), "(no failure)");
  EXPECT_EQ(test::FailureText([&] { CheckWritePath(s.game / "db-shm", LastLink::kRefuse); }),
            "(no failure)");
  Link(s.game.Path(), s.outside / "game", geteuid());
  EXPECT_EQ(test::FailureText([&] { CheckWritePath(s.outside / "game/new", LastLink::kRefuse); }),
            "(no failure)");
  EXPECT_EQ(test::FailureText([&] { CheckWritePath(s.game / "missing/new"); }), "Path not found");
}

}  // namespace
}  // namespace vd
