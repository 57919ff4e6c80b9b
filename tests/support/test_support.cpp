// SPDX-License-Identifier: MIT
// Temporary directories, file helpers and running the built programs, for every test.
#include "support/test_support.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>

namespace vd::test {

namespace fs = std::filesystem;

TempDir::TempDir() {
  std::string pattern = (fs::temp_directory_path() / "vdtest.XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) throw std::runtime_error("cannot write " + path);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

bool FileExists(const std::string& path) { return fs::exists(path); }

std::map<std::string, std::string> Snapshot(const std::string& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    if (entry.is_regular_file()) {
      files[fs::relative(entry.path(), dir).string()] = ReadFile(entry.path().string());
    }
  }
  return files;
}

namespace {

std::string Drain(int fd) {
  std::string bytes;
  char buffer[4096];
  ssize_t n;
  while ((n = read(fd, buffer, sizeof buffer)) > 0) bytes.append(buffer, static_cast<size_t>(n));
  close(fd);
  return bytes;
}

// A child that cannot become its program says which step failed and why through a pipe that
// closes by itself when the program starts (close-on-exec), so the test's failure names the
// cause instead of an exit status of 127. A child that runs code of the test instead says
// kStarted: it does not exec, and a child forked meanwhile by another thread may hold the pipe.
enum class StartStep : int { kStreams, kUser, kDirectory, kProgram, kStarted };

struct StartFailure {
  StartStep step;
  int error;
};

[[noreturn]] void FailStart(int report, StartStep step) {
  const StartFailure failure{step, errno};
  [[maybe_unused]] const ssize_t written = write(report, &failure, sizeof failure);
  _exit(127);
}

int OpenReport(int (&ends)[2]) {
  if (pipe2(ends, O_CLOEXEC) != 0) throw std::runtime_error("pipe2 failed");
  return ends[1];
}

// In the parent, once the child is forked: what the child reported, if anything, once it has
// started its program or ended. Closes both ends.
std::optional<StartFailure> AwaitStart(int (&ends)[2]) {
  close(ends[1]);
  StartFailure failure{};
  ssize_t n;
  while ((n = read(ends[0], &failure, sizeof failure)) < 0 && errno == EINTR) {
  }
  close(ends[0]);
  if (n != static_cast<ssize_t>(sizeof failure)) return std::nullopt;
  return failure;
}

// The same, throwing what the child reported, once it has ended: "cannot " + `what` + the step
// and its errno.
void ThrowIfNotStarted(int (&ends)[2], pid_t pid, const std::string& what) {
  const auto reported = AwaitStart(ends);
  if (!reported || reported->step == StartStep::kStarted) return;
  const StartFailure failure = *reported;
  waitpid(pid, nullptr, 0);
  static constexpr const char* kSteps[] = {"setting up its standard streams", "becoming the user",
                                           "entering the directory", "starting the program"};
  throw std::runtime_error("cannot " + what + ": " + kSteps[static_cast<int>(failure.step)] + ": " +
                           std::strerror(failure.error));
}

std::string StartOf(const std::string& program, const std::string& cwd, int64_t user) {
  return "start " + program + " in " + cwd +
         (user >= 0 ? " as user " + std::to_string(user) : std::string());
}

// In the child: the parent may go on, the child runs the test's code.
// In a child about to start: standard input from /dev/null, standard output and error into
// the files at `outPath` and `errPath` (error into output when `errorIntoOutput`), opened while
// the child is still the test's user; a failure is the start's.
void OpenChildStreams(int report, const std::string& outPath, const std::string& errPath,
                      bool errorIntoOutput) {
  const int in = open("/dev/null", O_RDONLY);
  const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (in < 0 || out < 0 || err < 0) FailStart(report, StartStep::kStreams);
  dup2(in, 0);
  dup2(out, 1);
  dup2(errorIntoOutput ? out : err, 2);
}

void SayStarted(int report) {
  const StartFailure started{StartStep::kStarted, 0};
  [[maybe_unused]] const ssize_t written = write(report, &started, sizeof started);
  close(report);
}

// In the child: becomes the program with its arguments, through the emulator (and the
// target's loader) when cross-built.
[[noreturn]] void Exec(const std::string& program, const std::vector<std::string>& args,
                       int report) {
  std::vector<char*> argv;
#ifdef VD_PROGRAM_LAUNCHER
  for (const char* word : {VD_PROGRAM_LAUNCHER}) argv.push_back(const_cast<char*>(word));
#endif
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  execv(argv[0], argv.data());
  FailStart(report, StartStep::kProgram);
}

// In the child: drops root's groups and becomes the user with its group.
bool BecomeUser(int64_t uid, int64_t gid) {
  return setgroups(0, nullptr) == 0 && setgid(static_cast<gid_t>(gid)) == 0 &&
         setuid(static_cast<uid_t>(uid)) == 0;
}

Unprivileged FindUnprivileged() {
  Unprivileged account;
  if (geteuid() != 0) {
    account.uid = geteuid();
    account.gid = getegid();
    return account;
  }
  const passwd* nobody = getpwnam("nobody");
  if (nobody == nullptr) {
    account.whyNone =
        "as root, the tests that run a program as another user run it as nobody, "
        "and this host has no user nobody";
    return account;
  }
  // What the runs as nobody need: becoming it, entering the temporary directory where their
  // games and the copies of the programs lie, and starting the emulator of a cross build.
  const std::string temp = fs::temp_directory_path().string();
  std::string emulator;
#ifdef VD_PROGRAM_LAUNCHER
  emulator = std::vector<std::string>{VD_PROGRAM_LAUNCHER}.front();
#endif
  int ends[2];
  const int report = OpenReport(ends);
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    if (!BecomeUser(nobody->pw_uid, nobody->pw_gid)) FailStart(report, StartStep::kUser);
    if (access(temp.c_str(), X_OK) != 0) FailStart(report, StartStep::kDirectory);
    if (!emulator.empty() && access(emulator.c_str(), X_OK) != 0) {
      FailStart(report, StartStep::kProgram);
    }
    _exit(0);
  }
  const auto failure = AwaitStart(ends);
  waitpid(pid, nullptr, 0);
  if (failure) {
    const std::string why = std::strerror(failure->error);
    switch (failure->step) {
      case StartStep::kUser:
        account.whyNone =
            "as root, the tests that run a program as another user run it as "
            "nobody, which this process may not become (" +
            why + ")";
        break;
      case StartStep::kDirectory:
        account.whyNone = "nobody may not enter the temporary directory " + temp + " (" + why +
                          "); set TMPDIR to one it may enter";
        break;
      default:
        account.whyNone = "nobody may not start the emulator " + emulator + " (" + why + ")";
        break;
    }
    return account;
  }
  account.uid = nobody->pw_uid;
  account.gid = nobody->pw_gid;
  return account;
}

// The programs another user runs, copied into a directory that user may enter, once per test
// program: the build may lie where only its owner may go.
class ProgramCopies {
 public:
  ProgramCopies() { fs::permissions(dir_.Path(), fs::perms(0755)); }

  const std::string& Of(const std::string& program) {
    const auto found = copies_.find(program);
    if (found != copies_.end()) return found->second;
    // A directory of its own per copy keeps the program's own name.
    const std::string place = dir_ / std::to_string(copies_.size());
    fs::create_directory(place);
    fs::permissions(place, fs::perms(0755));
    const std::string copy = place + "/" + fs::path(program).filename().string();
    fs::copy_file(program, copy);
    fs::permissions(copy, fs::perms(0755));
    return copies_.emplace(program, copy).first->second;
  }

 private:
  TempDir dir_;
  std::map<std::string, std::string> copies_;
};

// What the parent settles before it starts `program` as `user` (-1: as the test): for another
// user than the test's own, that user's group and a copy of the program it may start.
struct Start {
  std::string program;
  bool switching = false;
  int64_t gid = -1;
};

Start PrepareStart(const std::string& program, int64_t user) {
  Start start{program};
  if (user < 0 || user == geteuid()) return start;
  const passwd* entry = getpwuid(static_cast<uid_t>(user));
  if (entry == nullptr) throw std::runtime_error("no user " + std::to_string(user));
  start.switching = true;
  start.gid = entry->pw_gid;
  static ProgramCopies copies;
  start.program = copies.Of(program);
  return start;
}

}  // namespace

const Unprivileged& UnprivilegedAccount() {
  static const Unprivileged account = FindUnprivileged();
  return account;
}

int64_t UnprivilegedUser() { return UnprivilegedAccount().uid; }

ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::string& cwd, const ProgramLimits& limits) {
  TempDir capture;
  const std::string outPath = capture / "out";
  const std::string errPath = capture / "err";
  const Start start = PrepareStart(program, limits.user);
  int ends[2];
  const int report = OpenReport(ends);
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    OpenChildStreams(report, outPath, errPath, limits.errorIntoOutput);
    const auto redirect = [&](ProgramLimits::Stream stream, int fd) {
      if (stream == ProgramLimits::Stream::kClosedPipe) {
        int pipeEnds[2];
        if (pipe(pipeEnds) != 0) FailStart(report, StartStep::kStreams);
        close(pipeEnds[0]);
        dup2(pipeEnds[1], fd);
        close(pipeEnds[1]);
      } else if (stream == ProgramLimits::Stream::kFullDevice) {
        const int full = open("/dev/full", O_WRONLY);
        if (full < 0) FailStart(report, StartStep::kStreams);
        dup2(full, fd);
      }
    };
    redirect(limits.output, 1);
    redirect(limits.error, 2);
    // As a shell or cron starts it: a closed pipe raises SIGPIPE unless the program says no.
    signal(SIGPIPE, SIG_DFL);
    if (start.switching && !BecomeUser(limits.user, start.gid)) {
      FailStart(report, StartStep::kUser);
    }
    if (chdir(cwd.c_str()) != 0) FailStart(report, StartStep::kDirectory);
    const auto limit = [](int resource, uint64_t value) {
      rlimit current{};
      getrlimit(resource, &current);
      current.rlim_cur = static_cast<rlim_t>(value);
      setrlimit(resource, &current);
    };
    if (limits.fileSize != 0) limit(RLIMIT_FSIZE, limits.fileSize);
    if (limits.addressSpace != 0) limit(RLIMIT_AS, limits.addressSpace);
    if (limits.seconds != 0) alarm(limits.seconds);  // kept across exec
    Exec(start.program, args, report);
  }
  ThrowIfNotStarted(ends, pid, StartOf(program, cwd, limits.user));
  int status = 0;
  waitpid(pid, &status, 0);
  ProgramResult result;
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.out = Drain(open(outPath.c_str(), O_RDONLY));
  result.err = Drain(open(errPath.c_str(), O_RDONLY));
  return result;
}

namespace {

// Runs `child` in a process of its own whose standard output and error (and input, with
// `keyboard`) are one pseudo-terminal; everything written to it is the result's `out`.
// `started`, when given, is called in the parent with the child's process id, before the
// terminal is read.
ProgramResult OnTerminal(bool keyboard, const std::function<void()>& child,
                         const std::function<void(pid_t)>& started = {}) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
    throw std::runtime_error("no pseudo-terminal");
  }
  const std::string slaveName = ptsname(master);
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    setsid();
    const int slave = open(slaveName.c_str(), O_RDWR);  // the session's controlling terminal
    termios raw{};
    tcgetattr(slave, &raw);
    cfmakeraw(&raw);
    tcsetattr(slave, TCSANOW, &raw);
    for (int fd = 0; fd <= 2; ++fd) dup2(slave, fd);
    if (!keyboard) {
      const int none = open("/dev/null", O_RDONLY);
      dup2(none, 0);
      close(none);
    }
    close(master);
    alarm(60);
    child();
    _exit(127);
  }
  if (started) {
    try {
      started(pid);
    } catch (...) {
      close(master);
      throw;
    }
  }
  // Until the last writer closes the terminal, which reads as an error (EIO) on Linux.
  ProgramResult result;
  char buffer[4096];
  for (;;) {
    const ssize_t n = read(master, buffer, sizeof buffer);
    if (n > 0) {
      result.out.append(buffer, static_cast<size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      break;
    }
  }
  close(master);
  int status = 0;
  waitpid(pid, &status, 0);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

}  // namespace

ProgramResult RunOnTerminal(const std::string& program, const std::vector<std::string>& args,
                            const std::string& cwd, bool keyboard, int64_t user) {
  const Start start = PrepareStart(program, user);
  int ends[2];
  const int report = OpenReport(ends);
  return OnTerminal(
      keyboard,
      [&] {
        if (start.switching && !BecomeUser(user, start.gid)) FailStart(report, StartStep::kUser);
        if (chdir(cwd.c_str()) != 0) FailStart(report, StartStep::kDirectory);
        Exec(start.program, args, report);
      },
      [&](pid_t pid) { ThrowIfNotStarted(ends, pid, StartOf(program, cwd, user)); });
}

ProgramResult RunOnTerminal(const std::function<int()>& body) {
  return OnTerminal(true, [&] {
    const int status = body();
    std::fflush(stdout);
    std::fflush(stderr);
    _exit(status);
  });
}

ChildAs::ChildAs(const Unprivileged& account, const std::function<int()>& body) {
  const std::string outPath = capture_ / "out";
  const std::string errPath = capture_ / "err";
  const bool switching = account.uid >= 0 && account.uid != geteuid();
  // What the test has written but not yet sent would be sent again by the child.
  std::fflush(nullptr);
  int ends[2];
  const int report = OpenReport(ends);
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    OpenChildStreams(report, outPath, errPath, false);
    if (switching && !BecomeUser(account.uid, account.gid)) FailStart(report, StartStep::kUser);
    SayStarted(report);
    alarm(120);  // a hang fails the test (status -1) instead of stopping it
    int status = 125;
    try {
      status = body();
    } catch (const std::exception& failure) {
      std::fprintf(stderr, "uncaught: %s\n", failure.what());
    }
    std::fflush(nullptr);
    _exit(status);
  }
  pid_ = pid;
  ThrowIfNotStarted(ends, pid,
                    "run the test's code" +
                        (switching ? " as user " + std::to_string(account.uid) : std::string()));
}

ProgramResult ChildAs::Wait() {
  int status = 0;
  waitpid(pid_, &status, 0);
  ProgramResult result;
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.out = Drain(open((capture_ / "out").c_str(), O_RDONLY));
  result.err = Drain(open((capture_ / "err").c_str(), O_RDONLY));
  return result;
}

ProgramResult RunAs(const Unprivileged& account, const std::function<int()>& body) {
  return ChildAs(account, body).Wait();
}

}  // namespace vd::test
