// SPDX-License-Identifier: MIT
#include "platform/night_log.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>

#include "support/test_support.h"

namespace vd {
namespace {

// What is at `path`, without following a link: "file BYTES", "link", "directory", "fifo",
// "device" or "none".
std::string EntryAt(const std::string& path) {
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0) return "none";
  if (S_ISREG(st.st_mode)) return "file " + test::ReadFile(path);
  if (S_ISLNK(st.st_mode)) return "link";
  if (S_ISDIR(st.st_mode)) return "directory";
  if (S_ISFIFO(st.st_mode)) return "fifo";
  return "device";
}

// Last night's log moves aside and tonight's is new; what is no log (a directory, a FIFO, a
// device such as /dev/null) is refused and stays exactly where and what it is.
TEST(NightLog, LastNightsLogIsKeptAndWhatIsNoLogIsLeftAlone) {
  struct Case {
    const char* what;
    std::function<bool(const std::string&)> make;  // false: this host cannot make it
    const char* refusal;                           // empty: the log opens
    const char* kept;                              // what then is at the name with ".1"
  };
  const Case cases[] = {
      {"no log yet", [](const std::string&) { return true; }, "", "none"},
      {"last night's log",
       [](const std::string& p) {
         test::WriteFile(p, "last night");
         return true;
       },
       "", "file last night"},
      {"a link to last night's log",
       [](const std::string& p) {
         test::WriteFile(p + ".old", "last night");
         return symlink((p + ".old").c_str(), p.c_str()) == 0;
       },
       "", "link"},
      {"a directory", [](const std::string& p) { return mkdir(p.c_str(), 0755) == 0; },
       "it is a directory", "none"},
      {"a FIFO", [](const std::string& p) { return mkfifo(p.c_str(), 0644) == 0; },
       "it is not a regular file (--log - writes the console to standard output)", "none"},
      {"a device like /dev/null",
       [](const std::string& p) { return mknod(p.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0; },
       "it is not a regular file (--log - writes the console to standard output)", "none"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir dir;
    const std::string path = dir / "night.log";
    if (!c.make(path)) continue;
    const std::string before = EntryAt(path);
    std::string refused;
    try {
      std::FILE* log = OpenNightLog(path);
      std::fputs("tonight", log);
      std::fclose(log);
    } catch (const std::exception& e) {
      refused = e.what();
    }
    if (*c.refusal != '\0') {
      EXPECT_EQ(refused, "the log " + path + " cannot be written: " + c.refusal);
      EXPECT_EQ(EntryAt(path), before);
    } else {
      EXPECT_EQ(refused, "");
      EXPECT_EQ(EntryAt(path), "file tonight");
    }
    EXPECT_EQ(EntryAt(path + ".1"), c.kept);
  }
}

}  // namespace
}  // namespace vd
