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
#include <filesystem>
#include <fstream>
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

// In the child: becomes the program with its arguments, through the emulator (and the
// target's loader) when cross-built; exit status 127 when it cannot start.
[[noreturn]] void Exec(const std::string& program, const std::vector<std::string>& args) {
  std::vector<char*> argv;
#ifdef VD_PROGRAM_LAUNCHER
  for (const char* word : {VD_PROGRAM_LAUNCHER}) argv.push_back(const_cast<char*>(word));
#endif
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  execv(argv[0], argv.data());
  _exit(127);
}

}  // namespace

int64_t UnprivilegedUser() {
  if (geteuid() != 0) return geteuid();
  const passwd* nobody = getpwnam("nobody");
  return nobody != nullptr ? nobody->pw_uid : -1;
}

ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::string& cwd, const ProgramLimits& limits) {
  TempDir capture;
  const std::string outPath = capture / "out";
  const std::string errPath = capture / "err";
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    const int in = open("/dev/null", O_RDONLY);
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(in, 0);
    dup2(out, 1);
    dup2(limits.errorIntoOutput ? out : err, 2);
    const auto redirect = [&](ProgramLimits::Stream stream, int fd) {
      if (stream == ProgramLimits::Stream::kClosedPipe) {
        int ends[2];
        if (pipe(ends) != 0) _exit(126);
        close(ends[0]);
        dup2(ends[1], fd);
        close(ends[1]);
      } else if (stream == ProgramLimits::Stream::kFullDevice) {
        dup2(open("/dev/full", O_WRONLY), fd);
      }
    };
    redirect(limits.output, 1);
    redirect(limits.error, 2);
    // As a shell or cron starts it: a closed pipe raises SIGPIPE unless the program says no.
    signal(SIGPIPE, SIG_DFL);
    if (limits.user >= 0) {
      const passwd* entry = getpwuid(static_cast<uid_t>(limits.user));
      if (entry == nullptr || setgroups(0, nullptr) != 0 || setgid(entry->pw_gid) != 0 ||
          setuid(entry->pw_uid) != 0) {
        _exit(125);
      }
    }
    if (chdir(cwd.c_str()) != 0) _exit(127);
    const auto limit = [](int resource, uint64_t value) {
      rlimit current{};
      getrlimit(resource, &current);
      current.rlim_cur = static_cast<rlim_t>(value);
      setrlimit(resource, &current);
    };
    if (limits.fileSize != 0) limit(RLIMIT_FSIZE, limits.fileSize);
    if (limits.addressSpace != 0) limit(RLIMIT_AS, limits.addressSpace);
    if (limits.seconds != 0) alarm(limits.seconds);  // kept across exec
    Exec(program, args);
  }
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
ProgramResult OnTerminal(bool keyboard, const std::function<void()>& child) {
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
    }
    close(master);
    alarm(60);
    child();
    _exit(127);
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
                            const std::string& cwd, bool keyboard) {
  return OnTerminal(keyboard, [&] {
    if (chdir(cwd.c_str()) != 0) _exit(127);
    Exec(program, args);
  });
}

ProgramResult RunOnTerminal(const std::function<int()>& body) {
  return OnTerminal(true, [&] {
    const int status = body();
    std::fflush(stdout);
    std::fflush(stderr);
    _exit(status);
  });
}

}  // namespace vd::test
