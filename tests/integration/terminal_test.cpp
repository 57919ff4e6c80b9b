// SPDX-License-Identifier: MIT
// The programs at a sysop's terminal: colours reset before they end, a pointer to the help after
// a mistyped command line; and the same runs into pipes, as scripts and logs see them, byte for
// byte as before.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "support/test_support.h"

namespace vd {
namespace {

using test::RunOnTerminal;
using test::RunProgram;
using test::TempDir;

constexpr const char* kReset = "\x1b[0m";
constexpr const char* kTryHelp = "Try 'vdnight --help'.\n";

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

size_t Count(const std::string& text, const std::string& piece) {
  size_t n = 0;
  for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
  return n;
}

class Terminal : public ::testing::Test {
 protected:
  void SetUp() override {
#ifdef VD_PROGRAM_LAUNCHER
    GTEST_SKIP() << "cross-built: the emulator stands between the program and the terminal";
#endif
    ASSERT_EQ(RunProgram(VDTOOL_PATH, {"new", "game", "--seed", "12"}, tmp_.Path()).status, 0);
  }
  TempDir tmp_;
};

TEST_F(Terminal, AMonthEndsInTheTerminalsOwnColours) {
  const auto shown = RunOnTerminal(VDNIGHT_PATH, {"vorandia.cfg"}, tmp_ / "game");
  ASSERT_EQ(shown.status, 0) << shown.out;
  EXPECT_NE(shown.out.find("\x1b[1;3"), std::string::npos);  // the month's colours
  EXPECT_TRUE(EndsWith(shown.out, std::string("Done!\n\n") + kReset)) << shown.out;
  EXPECT_EQ(Count(shown.out, kReset), 1u);
  // Into a pipe: the text alone, as ever.
  const auto logged = RunProgram(VDNIGHT_PATH, {"vorandia.cfg"}, tmp_ / "game");
  ASSERT_EQ(logged.status, 0);
  EXPECT_EQ(logged.out.find('\x1b'), std::string::npos);
  EXPECT_TRUE(EndsWith(logged.out, "Done!\n\n"));
}

// With the keyboard on the terminal too, the key prompt follows, and the real pause of a second
// after it (the one run here that waits it); started from a script at a terminal (standard
// input not one), neither.
TEST_F(Terminal, AFailureLineComesInTheTerminalsColoursAndPointsAtTheHelpAfterATypo) {
  struct Case {
    std::vector<std::string> args;
    std::string line;
    bool hint;
    bool keyboard;
  };
  const std::vector<Case> cases = {
      {{}, "Bad file name or number in module VDNIGHT at address ReadConfig\n", true, true},
      {{"-h"}, "File not found in module VDNIGHT at address ReadConfig, -H\n", true, false},
      {{"--colour", "vorandia.cfg"},
       "File not found in module VDNIGHT at address ReadConfig, --COLOUR VORANDIA.CFG\n",
       true,
       false},
      {{"--seed", "3", "-v"},
       "File not found in module VDNIGHT at address ReadConfig, -V\n",
       true,
       false},
      // A configuration named as such that is not there is no typo of an option.
      {{"missing.cfg"},
       "File not found in module VDNIGHT at address ReadConfig, MISSING.CFG\n",
       false,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    const auto shown = RunOnTerminal(VDNIGHT_PATH, c.args, tmp_ / "game", c.keyboard);
    EXPECT_EQ(shown.status, 1);
    const size_t line = shown.out.find(c.line);
    ASSERT_NE(line, std::string::npos) << shown.out;
    EXPECT_EQ(shown.out.rfind(kReset, line), line - 4) << shown.out;  // just before it
    EXPECT_EQ(shown.out.compare(line + c.line.size(), std::string::npos,
                                std::string(c.hint ? kTryHelp : "") +
                                    (c.keyboard ? "Hit any key to return to system\n" : "")),
              0)
        << shown.out;
    EXPECT_EQ(Count(shown.out, kReset), 1u);

    const auto logged = RunProgram(VDNIGHT_PATH, c.args, tmp_ / "game");
    EXPECT_EQ(logged.status, 1);
    EXPECT_EQ(logged.err, c.line);
    EXPECT_EQ(logged.out.find('\x1b'), std::string::npos);
  }
}

TEST_F(Terminal, VdconvEndsInTheTerminalsOwnColoursWhateverItsEnd) {
  std::filesystem::create_directories(tmp_ / "door");
  const std::vector<std::vector<std::string>> runs = {
      {"/nonexistent/", tmp_ / "door/"},  // a failure
      {},                                 // the usage screen
      {"--version"}};
  for (const auto& args : runs) {
    SCOPED_TRACE(testing::PrintToString(args));
    const auto shown = RunOnTerminal(VDCONV_PATH, args, tmp_.Path(), /*keyboard=*/false);
    EXPECT_EQ(Count(shown.out, kReset), 1u) << shown.out;
    const auto logged = RunProgram(VDCONV_PATH, args, tmp_.Path());
    EXPECT_EQ(shown.status, logged.status);
    EXPECT_EQ((logged.out + logged.err).find(kReset), std::string::npos);
    EXPECT_EQ(logged.err.find("Try "), std::string::npos);
  }
}

TEST_F(Terminal, RehearsalShowsTheDoorsColoursOnATerminalOnly) {
  const auto shown = RunOnTerminal(VDTOOL_PATH, {"rehearse", "game", "--seed", "4"}, tmp_.Path());
  ASSERT_EQ(shown.status, 0) << shown.out;
  EXPECT_EQ(shown.out.find("@X"), std::string::npos);
  EXPECT_NE(shown.out.find("    \x1b[0;1;32;40m System #"), std::string::npos) << shown.out;
  const auto logged = RunProgram(VDTOOL_PATH, {"rehearse", "game", "--seed", "4"}, tmp_.Path());
  EXPECT_EQ(logged.out.find('\x1b'), std::string::npos);
  EXPECT_NE(logged.out.find("\n     System #"), std::string::npos);
}

// A game directory the run's user may not use: on a terminal the failure line is followed by
// the directory and what to check (started from a script there, so no key prompt and no
// pause); into a pipe, the failure line alone.
TEST_F(Terminal, AGameDirectoryTheRunMayNotUseIsNamedWithWhatToCheck) {
  const test::Unprivileged& user = test::UnprivilegedAccount();
  if (user.uid < 0) GTEST_SKIP() << user.whyNone;
  const std::string game = tmp_ / "game";
  ASSERT_EQ(chmod(tmp_.Path().c_str(), 0755), 0);
  if (user.uid != geteuid()) {
    ASSERT_EQ(chown(game.c_str(), static_cast<uid_t>(user.uid), static_cast<gid_t>(user.gid)), 0);
  }
  const std::string check =
      "Check the directory's owner and mode (ls -ld): the user that runs vdnight (the\n"
      "board's user) must be able to read and write there.\n";
  struct Case {
    mode_t mode;
    std::string line;
    std::string hint;
  };
  const std::vector<Case> cases = {
      {0555, "Permission denied in module VDNIGHT at address vdnight.journal\n",
       "vdnight may not create its journal in the game directory:\n  " + game + "\n" + check},
      {0333, "Permission denied in module VDNIGHT at address .\n",
       "vdnight may not open the game directory:\n  " + game + "\n" + check},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    ASSERT_EQ(chmod(game.c_str(), c.mode), 0);
    const auto shown = RunOnTerminal(VDNIGHT_PATH, {"vorandia.cfg"}, game, false, user.uid);
    test::ProgramLimits limits;
    limits.user = user.uid;
    const auto logged = RunProgram(VDNIGHT_PATH, {"vorandia.cfg"}, game, limits);
    ASSERT_EQ(chmod(game.c_str(), 0755), 0);
    EXPECT_EQ(shown.status, 1);
    EXPECT_TRUE(EndsWith(shown.out, c.line + c.hint)) << shown.out;
    EXPECT_EQ(logged.status, 1);
    EXPECT_EQ(logged.err, c.line);
  }
}

}  // namespace
}  // namespace vd
