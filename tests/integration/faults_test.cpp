// SPDX-License-Identifier: MIT
// The programs under host conditions that are not game failures: a file-size limit, too little
// memory, a FIFO or a device where a file belongs. Each must end in one failure line, status
// 1 and an unchanged game, never a signal or a hang.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "conv/wwiv_chain.h"
#include "support/test_support.h"

namespace vd {
namespace {

using test::ProgramResult;
using test::ReadFile;
using test::Snapshot;
using test::TempDir;
using test::WriteFile;

const std::string kGame = std::string(VD_FIXTURE_DIR) + "/same_bytes/before";

// A run that must end by itself: it is killed after this long, which the test reports.
constexpr unsigned kSecondsAllowed = 30;

// A run under resource limits that must end by itself: it is killed after kSecondsAllowed,
// which the test reports (status -1).
ProgramResult RunLimited(const std::string& program, const std::vector<std::string>& args,
                         const std::string& cwd, test::ProgramLimits limits) {
  limits.seconds = kSecondsAllowed;
  return test::RunProgram(program, args, cwd, limits);
}

void CopyGame(const TempDir& dir) {
  for (const auto& entry : std::filesystem::directory_iterator(kGame)) {
    std::filesystem::copy_file(entry.path(), dir / entry.path().filename().string());
  }
}

// A file of `size` zero bytes that takes no room on the disk.
[[maybe_unused]] void WriteSparse(const std::string& path, off_t size) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(ftruncate(fd, size), 0);
  close(fd);
}

TEST(Faults, AFileSizeLimitIsDiskFullAndChangesNothing) {
  TempDir dir;
  CopyGame(dir);
  const auto before = Snapshot(dir.Path());
  test::ProgramLimits limits;
  limits.fileSize = 4096;  // below the journal of this game
  const ProgramResult run = RunLimited(VDNIGHT_PATH, {"vorandia.cfg"}, dir.Path(), limits);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "Disk full in module VDNIGHT at address vdnight.journal\n");
  EXPECT_TRUE(Snapshot(dir.Path()) == before) << "the game changed";

  TempDir board;
  std::string chain;
  for (const std::string& line : test::WwivChainLines()) chain += line + "\r\n";
  WriteFile(board / "CHAIN.TXT", chain);
  limits.fileSize = 64;  // below the DOOR.SYS it makes, above the failure line
  const ProgramResult conv = RunLimited(VDCONV_PATH, {"./", "./"}, board.Path(), limits);
  EXPECT_EQ(conv.status, 1);
  EXPECT_EQ(conv.err, "Disk full in module VDCONV at address ./DOOR.SYS.tmp\n");
  EXPECT_EQ(Snapshot(board.Path()).size(), 1u);  // CHAIN.TXT alone
}

// A FIFO with no writer: a blocking open would wait for ever (the run is killed after
// kSecondsAllowed, and the test fails on the status).
TEST(Faults, AFifoInPlaceOfAnyFileFailsAtOnce) {
  struct Case {
    std::string name;
    std::string place;
  };
  const std::vector<Case> cases = {
      {"Empire.vda", "Empire.vda"},     {"Planet.vda", "Planet.vda"},
      {"Squadron.vda", "Squadron.vda"}, {"Date.Vda", "Date.Vda"},
      {"Message.Vda", "Message.Vda"},   {"Today.Vda", "Today.Vda"},
      {"Yesterdy.Vda", "Yesterdy.Vda"}, {"vorandia.cfg", "vorandia.cfg"},
      {"vdbull.txt", "vdbull.txt"},     {"vdnight.journal", "vdnight.journal"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    CopyGame(dir);
    std::filesystem::remove(dir / c.name);
    ASSERT_EQ(mkfifo((dir / c.name).c_str(), 0600), 0);
    const auto before = Snapshot(dir.Path());
    const ProgramResult run = RunLimited(VDNIGHT_PATH, {"vorandia.cfg"}, dir.Path(), {});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "Path/File access error in module VDNIGHT at address " + c.place + "\n");
    EXPECT_TRUE(Snapshot(dir.Path()) == before) << "the game changed";
  }

  TempDir board;
  ASSERT_EQ(mkfifo((board / "CHAIN.TXT").c_str(), 0600), 0);
  const ProgramResult conv = RunLimited(VDCONV_PATH, {"./", "./"}, board.Path(), {});
  EXPECT_EQ(conv.status, 1);
  EXPECT_EQ(conv.err, "Path/File access error in module VDCONV at address ./CHAIN.TXT\n");
  EXPECT_TRUE(Snapshot(board.Path()).empty());
}

// Too little memory for a file that big: the failure line, not an abort.
TEST(Faults, RunningOutOfMemoryIsAFailureLine) {
#if defined(VD_PROGRAM_LAUNCHER) || defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the emulator and the sanitizers need more address space than this";
#else
  constexpr off_t kHuge = off_t{128} << 20;
  test::ProgramLimits limits;
  limits.addressSpace = uint64_t{64} << 20;

  TempDir dir;
  CopyGame(dir);
  WriteSparse(dir / "Today.Vda", kHuge);
  const auto before = Snapshot(dir.Path());
  const ProgramResult run = RunLimited(VDNIGHT_PATH, {"vorandia.cfg"}, dir.Path(), limits);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "Out of memory in module VDNIGHT at address unknown\n");
  EXPECT_TRUE(Snapshot(dir.Path()) == before) << "the game changed";

  TempDir board;
  WriteSparse(board / "CHAIN.TXT", kHuge);
  const ProgramResult conv = RunLimited(VDCONV_PATH, {"./", "./"}, board.Path(), limits);
  EXPECT_EQ(conv.status, 1);
  EXPECT_EQ(conv.err, "Out of memory in module VDCONV at address unknown\n");
  EXPECT_FALSE(test::FileExists(board / "DOOR.SYS"));

  TempDir game;
  CopyGame(game);
  WriteSparse(game / "Planet.vda", kHuge);
  const ProgramResult tool = RunLimited(VDTOOL_PATH, {"show", game.Path()}, game.Path(), limits);
  EXPECT_EQ(tool.status, 1);
  EXPECT_EQ(tool.err, "vdtool: Out of memory\n");
#endif
}

// The configuration of the fixture game with lines 6, 7 and 9 as given.
std::string ConfigWith(const std::string& systems, const std::string& empires,
                       const std::string& plain) {
  return "Vorandia\r\nSysop\r\nVorandia BBS\r\nGalaxy\r\n1\r\n" + systems + "\r\n" + empires +
         "\r\n1\r\n" + plain + "\r\nvdbull.ans\r\n";
}

// Refused before any game file is read or written, and at once (such a count never ended).
TEST(Faults, WhatNoRunCanDoStopsItAtStartUp) {
  struct Case {
    std::string systems;
    std::string empires;
    std::string plain;  // "@" stands for the game directory's absolute path
    std::string failure;
  };
  const std::vector<Case> cases = {
      {"16777217", "12", "vdbull.txt", "Overflow in module VDNIGHT at address ReadConfig, line 6"},
      {"120", "1e39", "vdbull.txt", "Overflow in module VDNIGHT at address ReadConfig, line 7"},
      {"120", "12", "@/EMPIRE.VDA",
       "Bad file name in module VDNIGHT at address ReadConfig, line 9, @/EMPIRE.VDA is the "
       "game's Empire.vda"},
      {"120", "12", "standings.txt",
       "Bad file name in module VDNIGHT at address ReadConfig, line 9, standings.txt is the "
       "game's Planet.vda"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.plain);
    TempDir dir;
    CopyGame(dir);
    const auto here = [&](std::string text) {
      for (size_t at; (at = text.find('@')) != std::string::npos;) text.replace(at, 1, dir.Path());
      return text;
    };
    WriteFile(dir / "vorandia.cfg", ConfigWith(c.systems, c.empires, here(c.plain)));
    std::filesystem::create_symlink("Planet.vda", dir / "standings.txt");
    const auto before = Snapshot(dir.Path());
    const ProgramResult run = RunLimited(VDNIGHT_PATH, {"vorandia.cfg"}, dir.Path(), {});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, here(c.failure) + "\n");
    EXPECT_TRUE(Snapshot(dir.Path()) == before) << "the game changed";
  }
}

}  // namespace
}  // namespace vd
