// SPDX-License-Identifier: MIT
// Tests of vdnight's command line.
#include "maint/night_command_line.h"

#include <gtest/gtest.h>

#include <sstream>

#include "text/command_tail.h"

namespace vd {
namespace {

struct Case {
  std::vector<std::string> words;
  NightAction action;
  std::optional<uint32_t> seed;
  std::string tailOrError;
};

const char* Name(NightAction action) {
  switch (action) {
    case NightAction::kRun:
      return "run";
    case NightAction::kHelp:
      return "help";
    case NightAction::kVersion:
      return "version";
    case NightAction::kUsageError:
      return "usage error";
  }
  return "?";
}

TEST(NightCommandLine, OnlyLeadingExactOptionWordsAreOptions) {
  const auto run = NightAction::kRun;
  const auto bad = NightAction::kUsageError;
  const std::vector<Case> cases = {
      {{}, run, std::nullopt, ""},
      {{"vd.cfg"}, run, std::nullopt, "vd.cfg"},
      {{"my", "game.cfg"}, run, std::nullopt, "my game.cfg"},
      {{"", "vd.cfg"}, run, std::nullopt, " vd.cfg"},
      // Anything after the first other word is part of the file name, as it always was.
      {{"vd.cfg", "--seed", "5"}, run, std::nullopt, "vd.cfg --seed 5"},
      {{"vd.cfg", "--help"}, run, std::nullopt, "vd.cfg --help"},
      {{"--HELP"}, run, std::nullopt, "--HELP"},
      {{"-h"}, run, std::nullopt, "-h"},
      {{"--help=1"}, run, std::nullopt, "--help=1"},
      {{"--seeds", "1"}, run, std::nullopt, "--seeds 1"},
      {{"--"}, run, std::nullopt, "--"},
      {{"--help"}, NightAction::kHelp, std::nullopt, ""},
      {{"--version"}, NightAction::kVersion, std::nullopt, ""},
      {{"--help", "vd.cfg"}, NightAction::kHelp, std::nullopt, ""},
      {{"--seed", "7", "--version"}, NightAction::kVersion, 7u, ""},
      {{"--seed", "42", "vd.cfg"}, run, 42u, "vd.cfg"},
      {{"--seed=42", "vd.cfg"}, run, 42u, "vd.cfg"},
      {{"--seed", "0"}, run, 0u, ""},
      {{"--seed", "4294967295", "a", "b"}, run, 4294967295u, "a b"},
      {{"--seed", "007", "vd.cfg"}, run, 7u, "vd.cfg"},
      {{"--seed", "--help"},
       bad,
       std::nullopt,
       "--seed needs a whole number from 0 to 4294967295, not '--help'"},
      {{"--seed"}, bad, std::nullopt, "--seed needs a value"},
      {{"--seed", "4294967296"},
       bad,
       std::nullopt,
       "--seed needs a whole number from 0 to 4294967295, not '4294967296'"},
      {{"--seed", "-1"},
       bad,
       std::nullopt,
       "--seed needs a whole number from 0 to 4294967295, not '-1'"},
      {{"--seed", "+1"},
       bad,
       std::nullopt,
       "--seed needs a whole number from 0 to 4294967295, not '+1'"},
      {{"--seed", "12x"},
       bad,
       std::nullopt,
       "--seed needs a whole number from 0 to 4294967295, not '12x'"},
      {{"--seed", " 1"},
       bad,
       std::nullopt,
       "--seed needs a whole number from 0 to 4294967295, not ' 1'"},
      {{"--seed", ""},
       bad,
       std::nullopt,
       "--seed needs a whole number from 0 to 4294967295, not ''"},
      {{"--seed="}, bad, std::nullopt, "--seed needs a whole number from 0 to 4294967295, not ''"},
      {{"--seed", "1", "--seed", "1"}, bad, std::nullopt, "--seed given twice"},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const std::string& word : c.words) shown += "[" + word + "]";
    SCOPED_TRACE(shown);
    const NightCommandLine line = ParseNightCommandLine(c.words);
    EXPECT_STREQ(Name(line.action), Name(c.action));
    if (c.action == bad) {
      EXPECT_EQ(line.error, c.tailOrError);
      continue;
    }
    EXPECT_EQ(line.seed, c.seed);
    EXPECT_EQ(line.commandTail, c.tailOrError);
    if (c.action == run && !c.seed) {
      // Without options the tail is the one the program has always seen.
      std::vector<std::string> argv = {"vdnight"};
      argv.insert(argv.end(), c.words.begin(), c.words.end());
      std::vector<char*> pointers;
      for (std::string& arg : argv) pointers.push_back(arg.data());
      EXPECT_EQ(line.commandTail, CommandTail(static_cast<int>(pointers.size()), pointers.data()));
    }
  }
}

TEST(NightCommandLine, AnswersGoToTheirStreamsWithTheirStatus) {
  struct Answer {
    std::vector<std::string> words;
    int status;
    std::string outStart;
    std::string err;
  };
  const std::vector<Answer> answers = {
      {{"--help"}, 0, "Usage: vdnight [--seed S] CONFIG\n", ""},
      {{"--version"}, 0, "vdnight ", ""},
      {{"--seed", "x"},
       2,
       "",
       "vdnight: --seed needs a whole number from 0 to 4294967295, not 'x'\n"
       "Try 'vdnight --help'.\n"},
  };
  for (const Answer& a : answers) {
    SCOPED_TRACE(a.words[0]);
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(AnswerNightOption(ParseNightCommandLine(a.words), out, err), a.status);
    EXPECT_EQ(out.str().substr(0, a.outStart.size()), a.outStart);
    EXPECT_EQ(out.str().empty(), a.outStart.empty());
    EXPECT_EQ(err.str(), a.err);
  }
}

// The hint after a failure on a terminal: which failures have one, its words, and that every
// line fits an 80-column screen (but the one that holds the directory alone).
TEST(NightCommandLine, HintsNameWhatToDoInLinesThatFitTheScreen) {
  const std::string dir = "/bbs/doors/vorandia";
  const std::string check =
      "Check the directory's owner and mode (ls -ld): the user that runs vdnight (the\n"
      "board's user) must be able to read and write there.";
  struct Hint {
    std::vector<std::string> words;
    Failure failure;
    std::string hint;
  };
  const std::vector<Hint> hints = {
      {{"vd.cfg"},
       Failure(FailureText::kFileNotFound, "Empire.vda"),
       "The game directory must be the current directory: cd to it, then run vdnight\n"
       "with the configuration's name."},
      {{"vd.cfg"},
       Failure(FailureText::kPermissionDenied, "vdnight.journal"),
       "vdnight may not create its journal in the game directory:\n  " + dir + "\n" + check},
      {{"vd.cfg"},
       Failure(FailureText::kPermissionDenied, "VDNIGHT.JOURNAL"),
       "vdnight may not create its journal in the game directory:\n  " + dir + "\n" + check},
      {{"vd.cfg"},
       Failure(FailureText::kPermissionDenied, "."),
       "vdnight may not open the game directory:\n  " + dir + "\n" + check},
      {{}, Failure(FailureText::kBadFileNameOrNumber, "ReadConfig"), "Try 'vdnight --help'."},
      {{"-h"}, Failure(FailureText::kFileNotFound, "ReadConfig, -H"), "Try 'vdnight --help'."},
      // Not the directory's fault, or not the command line's: no hint.
      {{"vd.cfg"}, Failure(FailureText::kPermissionDenied, "Planet.vda"), ""},
      {{"vd.cfg"}, Failure(FailureText::kDiskFull, "vdnight.journal"), ""},
      {{"vd.cfg"},
       Failure(FailureText::kPermissionDenied,
               "game directory " + dir + " is in use by another run"),
       ""},
      {{"vd.cfg"}, Failure(FailureText::kFileNotFound, "ReadConfig, VD.CFG"), ""},
  };
  for (const Hint& h : hints) {
    SCOPED_TRACE(h.failure.Text() + " at " + h.failure.Place());
    const std::string hint = HelpHint(ParseNightCommandLine(h.words), h.failure, dir);
    EXPECT_EQ(hint, h.hint);
    std::istringstream lines(hint);
    for (std::string line; std::getline(lines, line);) {
      if (line != "  " + dir) {
        EXPECT_LE(line.size(), 80u) << line;
      }
    }
  }
}

}  // namespace
}  // namespace vd
