// SPDX-License-Identifier: MIT
// The programs run as root, as a sysop's cron runs them, on directories another user (nobody)
// may write and has planted links in: no write goes through another user's link, a dangling
// link or a second hard link, nothing outside is written or made, and the sysop's own links
// still lead where they point. On a directory that user owns, root works as that user.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace vd {
namespace {

namespace fs = std::filesystem;

const std::string kBefore = std::string(VD_FIXTURE_DIR) + "/same_bytes/before";
const std::string kChain = std::string(VD_FIXTURE_DIR) + "/chain/wwiv5-linux-local/chain.txt";
constexpr uid_t kNobody = 65534;

// Everything below `dir` without following a link: each entry's kind and owner, a link's
// target, a file's bytes. Any entry made, removed or changed shows.
std::map<std::string, std::string> Entries(const std::string& dir) {
  std::map<std::string, std::string> entries;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    const std::string path = entry.path().string();
    struct stat info {};
    lstat(path.c_str(), &info);
    std::string what = "owner " + std::to_string(info.st_uid) + ": ";
    if (S_ISLNK(info.st_mode)) {
      what += "link to " + fs::read_symlink(entry.path()).string();
    } else if (S_ISREG(info.st_mode)) {
      what += "file " + test::ReadFile(path);
    } else {
      what += "directory";
    }
    entries[entry.path().lexically_relative(dir).string()] = what;
  }
  return entries;
}

// A link made by `owner` itself: by a child that has become that user (no groups of root's
// left), so it can only plant what the directory lets that user plant.
void Link(const std::string& target, const std::string& at, uid_t owner) {
  const test::ProgramResult made = test::RunAs({owner, owner, {}}, [&] {
    if (symlink(target.c_str(), at.c_str()) == 0) return 0;
    std::perror("symlink");
    return 1;
  });
  ASSERT_EQ(made.status, 0) << "user " << owner << " made no " << at << ": " << made.err;
}

// The game as the board keeps it, in a directory everyone may write (the door's nodes, a shared
// group: nobody stands for any of them), and a directory outside it with files of its own.
struct Board {
  test::TempDir game;
  test::TempDir outside;
  Board() {
    for (const auto& [name, bytes] : test::Snapshot(kBefore)) test::WriteFile(game / name, bytes);
    chmod(game.Path().c_str(), 0777);
    chmod(outside.Path().c_str(), 0755);
    test::WriteFile(outside / "precious", "root's own file\r\n");
    // Last month's bulletins, which the month writes anew.
    test::WriteFile(game / "vdbull.txt", "last month\r\n");
    test::WriteFile(game / "vdbull.ans", "last month\r\n");
  }
  // Moves a game file outside and leaves a link to it owned by `owner` in its place.
  void MoveOut(const std::string& name, uid_t owner) {
    fs::rename(game / name, outside / name);
    Link(outside / name, game / name, owner);
  }
  // The bulletins named `prefix` + vdbull.* in the configuration instead of vdbull.*.
  void BulletinsIn(const std::string& prefix) {
    std::string config = test::ReadFile(game / "vorandia.cfg");
    const std::string plain = "vdbull.txt\r\n";
    config.replace(config.find(plain), plain.size(), prefix + plain);
    const std::string ansi = "vdbull.ans\r\n";
    config.replace(config.find(ansi), ansi.size(), prefix + ansi);
    test::WriteFile(game / "vorandia.cfg", config);
  }
};

const std::vector<std::string> kNight = {"--seed", "77", "vorandia.cfg"};

// The month vdnight makes of the fixture with the seed, in a directory without any links.
std::map<std::string, std::string> ReferenceMonth() {
  const Board plain;
  const test::ProgramResult run = test::RunProgram(VDNIGHT_PATH, kNight, plain.game.Path());
  EXPECT_EQ(run.status, 0) << run.err;
  return test::Snapshot(plain.game.Path());
}

bool OneLine(const std::string& text) { return text.find('\n') == text.size() - 1; }

TEST(PlantedLinks, VdnightRefusesEveryPlantAndFollowsTheSysopsOwnLinks) {
  if (geteuid() != 0) GTEST_SKIP() << "as root only: another user's link needs root to make";
  struct Case {
    const char* what;
    std::function<void(Board&)> plant;
    const char* refusal;  // the failure line's start; null: the month is made
    const char* named;    // a name the failure line holds
  };
  const char* kDenied = "Permission denied in module VDNIGHT at address ";
  const std::vector<Case> cases = {
      {"Empire.vda is another user's link to a file outside",
       [](Board& b) { b.MoveOut("Empire.vda", kNobody); }, kDenied, "Empire.vda"},
      {"Today.Vda is another user's link", [](Board& b) { b.MoveOut("Today.Vda", kNobody); },
       kDenied, "Today.Vda"},
      {"Date.Vda is another user's link", [](Board& b) { b.MoveOut("Date.Vda", kNobody); }, kDenied,
       "Date.Vda"},
      {"a bulletin is another user's link", [](Board& b) { b.MoveOut("vdbull.txt", kNobody); },
       kDenied, "vdbull.txt"},
      {"a missing Yesterdy.Vda is another user's dangling link",
       [](Board& b) {
         fs::remove(b.game / "Yesterdy.Vda");
         Link(b.outside / "made", b.game / "Yesterdy.Vda", kNobody);
       },
       kDenied, "Yesterdy.Vda"},
      {"a missing Message.Vda is a dangling link of root's own",
       [](Board& b) {
         fs::remove(b.game / "Message.Vda");
         Link(b.outside / "made", b.game / "Message.Vda", 0);
       },
       kDenied, "Message.Vda"},
      {"Planet.vda is a second hard link of a file outside",
       [](Board& b) {
         fs::rename(b.game / "Planet.vda", b.outside / "Planet.vda");
         fs::create_hard_link(b.outside / "Planet.vda", b.game / "Planet.vda");
       },
       kDenied, "Planet.vda"},
      {"the bulletins' directory is another user's link",
       [](Board& b) {
         b.BulletinsIn("text\\");
         Link(b.outside.Path(), b.game / "text", kNobody);
       },
       kDenied, "vdbull"},
      {"the journal is another user's dangling link",
       [](Board& b) { Link(b.outside / "made", b.game / "vdnight.journal", kNobody); },
       "Path/File access error in module VDNIGHT at address ", "vdnight.journal"},
      {"the journal is another user's link to a file outside",
       [](Board& b) { Link(b.outside / "precious", b.game / "vdnight.journal", kNobody); },
       "Path/File access error in module VDNIGHT at address ", "vdnight.journal"},
      {"a bulletin is root's link into the board's text directory",
       [](Board& b) { b.MoveOut("vdbull.txt", 0); }, nullptr, nullptr},
      {"the bulletins' directory is root's link to the board's text directory",
       [](Board& b) {
         b.BulletinsIn("text/");
         fs::rename(b.game / "vdbull.txt", b.outside / "vdbull.txt");
         fs::rename(b.game / "vdbull.ans", b.outside / "vdbull.ans");
         Link(b.outside.Path(), b.game / "text", 0);
       },
       nullptr, nullptr},
  };
  const std::map<std::string, std::string> month = ReferenceMonth();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Board board;
    c.plant(board);
    const auto game = Entries(board.game.Path());
    const auto outside = Entries(board.outside.Path());
    // check, run first, foresees the refusal and changes nothing either.
    const test::ProgramResult check =
        test::RunProgram(VDTOOL_PATH, {"check", "."}, board.game.Path());
    const test::ProgramResult run = test::RunProgram(VDNIGHT_PATH, kNight, board.game.Path());
    if (c.refusal != nullptr) {
      EXPECT_EQ(check.status, 1);
      const size_t stop = check.out.find(std::string("\nstop: ") + c.refusal);
      ASSERT_NE(stop, std::string::npos) << check.out;
      const std::string line = check.out.substr(stop + 1, check.out.find('\n', stop + 1) - stop);
      EXPECT_NE(line.find(c.named), std::string::npos) << check.out;
      EXPECT_EQ(run.status, 1);
      EXPECT_EQ(run.err.rfind(c.refusal, 0), 0u) << run.err;
      EXPECT_NE(run.err.find(c.named), std::string::npos) << run.err;
      EXPECT_TRUE(OneLine(run.err)) << run.err;
      EXPECT_EQ(Entries(board.game.Path()), game);
      EXPECT_EQ(Entries(board.outside.Path()), outside);
      continue;
    }
    // The sysop's link: exactly the month, its bulletin where the link leads.
    EXPECT_EQ(check.status, 0) << check.out;
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    for (const auto& [name, bytes] : month) {
      if (name == "vorandia.cfg") continue;  // the bulletins' names may differ
      SCOPED_TRACE(name);
      const std::string here = board.game / name;
      EXPECT_EQ(test::ReadFile(test::FileExists(here) ? here : board.outside / name), bytes);
    }
    EXPECT_EQ(test::ReadFile(board.outside / "vdbull.txt"), month.at("vdbull.txt"));
    EXPECT_EQ(test::ReadFile(board.outside / "precious"), "root's own file\r\n");
  }
}

// Root on a game the board's user owns runs as that user: what it makes is theirs, and a link
// they planted reaches only what they could write themselves.
TEST(PlantedLinks, RootOnAnotherUsersGameWorksAsThatUser) {
  if (geteuid() != 0) GTEST_SKIP() << "as root only";
  const std::map<std::string, std::string> month = ReferenceMonth();
  {
    Board board;
    for (const auto& entry : fs::directory_iterator(board.game.Path())) {
      ASSERT_EQ(chown(entry.path().c_str(), kNobody, kNobody), 0);
    }
    ASSERT_EQ(chown(board.game.Path().c_str(), kNobody, kNobody), 0);
    const test::ProgramResult run = test::RunProgram(VDNIGHT_PATH, kNight, board.game.Path());
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(test::Snapshot(board.game.Path()), month);
    for (const auto& [name, what] : Entries(board.game.Path())) {
      EXPECT_EQ(what.rfind("owner 65534: ", 0), 0u) << name;
    }
  }
  // Their link to root's file is followed (it is the running user's own) but cannot write it.
  Board board;
  ASSERT_EQ(chmod((board.outside / "precious").c_str(), 0644), 0);
  fs::remove(board.game / "vdbull.txt");
  Link(board.outside / "precious", board.game / "vdbull.txt", kNobody);
  for (const auto& entry : fs::directory_iterator(board.game.Path())) {
    ASSERT_EQ(lchown(entry.path().c_str(), kNobody, kNobody), 0);
  }
  ASSERT_EQ(chown(board.game.Path().c_str(), kNobody, kNobody), 0);
  const auto game = Entries(board.game.Path());
  const auto outside = Entries(board.outside.Path());
  const test::ProgramResult run = test::RunProgram(VDNIGHT_PATH, kNight, board.game.Path());
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err.rfind("Permission denied in module VDNIGHT at address ", 0), 0u) << run.err;
  EXPECT_TRUE(OneLine(run.err)) << run.err;
  EXPECT_EQ(Entries(board.game.Path()), game);
  EXPECT_EQ(Entries(board.outside.Path()), outside);
}

// Root's groups go too: started by root with group root among its groups (as a root shell or
// cron starts it), vdnight on nobody's game cannot write a file only root's group may write.
TEST(PlantedLinks, RootGivesUpItsGroupsWithItsUser) {
  if (geteuid() != 0) GTEST_SKIP() << "as root only";
#ifdef VD_PROGRAM_LAUNCHER
  GTEST_SKIP() << "started here without the emulator";
#endif
  Board board;
  for (const auto& entry : fs::directory_iterator(board.game.Path())) {
    ASSERT_EQ(chown(entry.path().c_str(), kNobody, kNobody), 0);
  }
  ASSERT_EQ(chown((board.game / "Planet.vda").c_str(), 0, 0), 0);
  ASSERT_EQ(chmod((board.game / "Planet.vda").c_str(), 0664), 0);
  ASSERT_EQ(chown(board.game.Path().c_str(), kNobody, kNobody), 0);
  const auto game = Entries(board.game.Path());
  const std::string errors = board.outside / "err";
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const gid_t root[] = {0};
    const int err = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int null = open("/dev/null", O_RDWR);
    if (setgroups(1, root) != 0 || setgid(0) != 0 || chdir(board.game.Path().c_str()) != 0 ||
        err < 0 || null < 0 || dup2(null, 0) < 0 || dup2(null, 1) < 0 || dup2(err, 2) < 0) {
      _exit(127);
    }
    execl(VDNIGHT_PATH, VDNIGHT_PATH, "--seed", "77", "vorandia.cfg", static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  const std::string err = test::ReadFile(errors);
  fs::remove(errors);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status << " " << err;
  EXPECT_EQ(err, "Permission denied in module VDNIGHT at address Planet.vda\n");
  EXPECT_EQ(Entries(board.game.Path()), game);
}

// vdconv replaces DOOR.SYS by a new file under its name, so a link there (or at the temporary
// name) is replaced or passed by, never written through; a planted directory on the way is
// refused; and a door directory the board's user owns gets a DOOR.SYS of theirs.
TEST(PlantedLinks, VdconvWritesNoDropFileThroughAPlantedLink) {
  if (geteuid() != 0) GTEST_SKIP() << "as root only";
  struct Case {
    const char* what;
    std::function<void(Board&)> plant;
    std::string doorDir;
    bool refused;
  };
  const std::vector<Case> cases = {
      {"DOOR.SYS is another user's link to a file outside",
       [](Board& b) { Link(b.outside / "precious", b.game / "DOOR.SYS", kNobody); }, "", false},
      {"the temporary name is another user's dangling link",
       [](Board& b) { Link(b.outside / "made", b.game / "DOOR.SYS.tmp", kNobody); }, "", false},
      {"the door directory is another user's link",
       [](Board& b) { Link(b.outside.Path(), b.game / "node", kNobody); }, "node/", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Board board;
    test::WriteFile(board.game / "chain.txt", test::ReadFile(kChain));
    c.plant(board);
    const auto outside = Entries(board.outside.Path());
    const test::ProgramResult run = test::RunProgram(
        VDCONV_PATH, {board.game.Path() + "/", board.game / c.doorDir}, board.game.Path());
    EXPECT_EQ(Entries(board.outside.Path()), outside);
    if (c.refused) {
      EXPECT_EQ(run.status, 1);
      EXPECT_EQ(run.err.rfind("Permission denied in module VDCONV at address ", 0), 0u) << run.err;
      EXPECT_TRUE(OneLine(run.err)) << run.err;
      continue;
    }
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_FALSE(fs::is_symlink(board.game / "DOOR.SYS"));
  }
  Board board;
  test::WriteFile(board.game / "chain.txt", test::ReadFile(kChain));
  ASSERT_EQ(mkdir((board.game / "node").c_str(), 0755), 0);
  ASSERT_EQ(chown((board.game / "node").c_str(), kNobody, kNobody), 0);
  const test::ProgramResult run = test::RunProgram(
      VDCONV_PATH, {board.game.Path() + "/", board.game / "node/"}, board.game.Path());
  ASSERT_EQ(run.status, 0) << run.err;
  struct stat info {};
  ASSERT_EQ(stat((board.game / "node/DOOR.SYS").c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, kNobody);
}

// vdtool new makes no directory or file through another user's link on the way to the new
// game, and in a directory the board's user owns it makes the game theirs.
TEST(PlantedLinks, VdtoolNewMakesNoFileThroughAPlantedLink) {
  if (geteuid() != 0) GTEST_SKIP() << "as root only";
  {
    Board board;
    Link(board.outside.Path(), board.game / "text", kNobody);
    const auto outside = Entries(board.outside.Path());
    const test::ProgramResult run = test::RunProgram(
        VDTOOL_PATH, {"new", board.game / "text/new", "--seed", "3"}, board.game.Path());
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err.rfind("vdtool: Permission denied", 0), 0u) << run.err;
    EXPECT_TRUE(OneLine(run.err)) << run.err;
    EXPECT_EQ(Entries(board.outside.Path()), outside);
  }
  Board board;
  ASSERT_EQ(chown(board.game.Path().c_str(), kNobody, kNobody), 0);
  const test::ProgramResult run =
      test::RunProgram(VDTOOL_PATH, {"new", board.game / "new", "--seed", "3"}, board.game.Path());
  ASSERT_EQ(run.status, 0) << run.err;
  for (const auto& [name, what] : Entries(board.game / "new")) {
    EXPECT_EQ(what.rfind("owner 65534: ", 0), 0u) << name;
  }
}

}  // namespace
}  // namespace vd
