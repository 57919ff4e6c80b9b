// SPDX-License-Identifier: MIT
// The night's record of its last month: reading, writing, and the local calendar day.
#include "tool/last_month.h"

#include <sstream>

#include "platform/whole_file.h"

namespace vd {

std::optional<std::time_t> LastMonth::LastResolved(int16_t monthsRun) const {
  if (started && static_cast<int16_t>(monthsRunBefore + 1) == monthsRun) return started;
  return resolved;
}

LastMonth ReadLastMonth(Fs& fs, const std::string& path) {
  LastMonth last;
  if (fs.Kind(path) != EntryKind::kFile) return last;
  std::istringstream lines(fs.Read(path));
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::string key;
    long long time = 0;
    words >> key >> time;
    if (!words) continue;
    if (key == "resolved") {
      last.resolved = static_cast<std::time_t>(time);
    } else if (key == "started") {
      int months = 0;
      if (!(words >> months)) continue;
      last.started = static_cast<std::time_t>(time);
      last.monthsRunBefore = static_cast<int16_t>(months);
    }
  }
  return last;
}

void WriteLastMonth(Fs& fs, const std::string& path, const LastMonth& last) {
  std::string text;
  if (last.resolved)
    text += "resolved " + std::to_string(static_cast<long long>(*last.resolved)) + "\n";
  if (last.started) {
    text += "started " + std::to_string(static_cast<long long>(*last.started)) + " " +
            std::to_string(last.monthsRunBefore) + "\n";
  }
  ReplaceFile(fs, path, text);
}

namespace {

std::tm LocalTime(std::time_t t) {
  std::tm local{};
  localtime_r(&t, &local);
  return local;
}

}  // namespace

bool SameLocalDay(std::time_t a, std::time_t b) {
  const std::tm x = LocalTime(a);
  const std::tm y = LocalTime(b);
  return x.tm_year == y.tm_year && x.tm_yday == y.tm_yday;
}

std::string LocalTimeText(std::time_t t) {
  const std::tm local = LocalTime(t);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return text;
}

}  // namespace vd
