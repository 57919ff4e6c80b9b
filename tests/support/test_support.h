// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/failure.h"

namespace vd::test {

// A fresh temporary directory, removed with everything in it when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& Path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);
bool FileExists(const std::string& path);

// Every regular file below a directory, by path relative to it, with its bytes.
std::map<std::string, std::string> Snapshot(const std::string& dir);

struct ProgramResult {
  int status = -1;  // exit status; -1 when the program did not exit normally
  std::string out;  // standard output
  std::string err;  // standard error
};

// Limits set in the child before the program starts; 0: none. A program still running after
// `seconds` is ended by SIGALRM (status -1), so a hang fails the test instead of stopping it.
// `errorIntoOutput`: standard error goes into the file of standard output, as `2>&1` sends it
// (ProgramResult::err stays empty).
struct ProgramLimits {
  uint64_t fileSize = 0;      // RLIMIT_FSIZE, bytes
  uint64_t addressSpace = 0;  // RLIMIT_AS, bytes
  unsigned seconds = 0;
  bool errorIntoOutput = false;
  // Where standard output and error go instead of being collected: a pipe nobody reads (its
  // reading end closed, as after `| head` has ended), or a device that is full (/dev/full).
  enum class Stream { kCollected, kClosedPipe, kFullDevice };
  Stream output = Stream::kCollected;
  Stream error = Stream::kCollected;
  // Run as this user (and its group) instead of the test's own; -1: as the test. Another user
  // than the test's own starts a copy of the program (see UnprivilegedAccount).
  int64_t user = -1;
};

// A user the test may run programs as who is not root (so file modes count): the test's own
// when it is not root, else "nobody". RunProgram runs a program as that user from a copy in a
// directory the user may enter, so the checkout may lie where only root may go (root's home,
// a `mktemp -d`); the game directories are the tests' own temporary ones.
struct Unprivileged {
  int64_t uid = -1;  // -1: there is none here, and `whyNone` says why
  int64_t gid = -1;  // the user's own group
  std::string whyNone;
};

// Found once per test program: as root, nobody must exist, be one this process may become,
// and be able to enter the temporary directory (and start the emulator of a cross build).
const Unprivileged& UnprivilegedAccount();

// Its user id; -1 when there is none. A test skips with UnprivilegedAccount().whyNone then.
int64_t UnprivilegedUser();

// Runs a program with the given arguments in `cwd`, standard input from /dev/null, and
// collects its standard output and error. A cross-built program starts through the emulator
// the build names (VD_PROGRAM_LAUNCHER). A program that cannot be started (no such directory,
// no user to become, no program) throws, with the step and its errno.
ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::string& cwd, const ProgramLimits& limits = {});

// The same on a terminal, as a sysop at the console runs it: standard input, output and error
// are one pseudo-terminal that passes the bytes as they are (no line-end translation), and
// `out` is everything the program wrote to it. Without `keyboard` standard input is /dev/null
// instead, as for a script started at a terminal. A program still running after 60 seconds is
// ended (status -1). `user` as ProgramLimits::user.
ProgramResult RunOnTerminal(const std::string& program, const std::vector<std::string>& args,
                            const std::string& cwd, bool keyboard = true, int64_t user = -1);

// `body` run the same way, in a child process of the test, its result the exit status: code
// the programs' main()s call, on a terminal, with what the test gives it.
ProgramResult RunOnTerminal(const std::function<int()>& body);

// `body` run in a child process of the test as `account`'s user and group (as the test itself
// when that is the test's own, or none), standard input from /dev/null: its result the body's
// return as exit status, and what the child wrote to standard output and error. A child that
// cannot become the user throws, with the step and its errno.
ProgramResult RunAs(const Unprivileged& account, const std::function<int()>& body);

// The same child, started when made and waited for by Wait, so that one thread can run several
// at once. Start them from one thread: a child forked while other threads of the test run can
// hang on a lock one of them held (under qemu-user it does).
class ChildAs {
 public:
  ChildAs(const Unprivileged& account, const std::function<int()>& body);
  ChildAs(const ChildAs&) = delete;
  ChildAs& operator=(const ChildAs&) = delete;
  ProgramResult Wait();

 private:
  TempDir capture_;
  int pid_ = -1;
};

// The text of the failure an action raises, or "(no failure)".
inline std::string FailureText(const std::function<void()>& action) {
  try {
    action();
  } catch (const Failure& failure) {
    return failure.Text();
  }
  return "(no failure)";
}

}  // namespace vd::test
