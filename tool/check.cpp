// SPDX-License-Identifier: MIT
// vdtool check: the findings, the rehearsed month's stop, the report.
#include "tool/check.h"

#include <algorithm>

#include "game/store.h"
#include "platform/clock.h"
#include "platform/exit_status.h"
#include "text/failure_line.h"
#include "tool/night.h"
#include "tool/rehearsal.h"

namespace vd {

bool CheckResult::WouldStop() const {
  return std::any_of(findings.begin(), findings.end(),
                     [](const Finding& f) { return f.severity == Finding::Severity::kStop; });
}

CheckResult CheckGame(GameCopy& copy, uint32_t seed, ProgressLine* progress,
                      std::optional<uint64_t> free) {
  CheckResult result;
  const auto note = [&] {
    if (!copy.interruptedRun) return;
    result.findings.push_back(
        {Finding::Severity::kNote, copy.dir + "/" + GameStore::kJournalName, JournalNote(copy)});
  };
  // What vdnight refuses at once stops the check at once: nothing is read by such counts, and
  // only the configuration's own lines are looked at.
  if (const std::optional<Failure> stop = StartUpFailure(copy, true)) {
    CheckConfig(LoadConfiguration(copy), result);
    note();
    result.findings.push_back({Finding::Severity::kStop, "", FailureLine(*stop, "VDNIGHT")});
    return result;
  }
  if (progress != nullptr) progress->Step("checking the records");
  {
    const GameDir game = LoadGame(copy);
    CheckConfig(game, result);
    CheckRecords(game, result);
  }
  note();
  // What stops the run is what stops it when it runs: the month, on the copy.
  const Rehearsal rehearsal = Rehearse(copy, 1, seed, progress);
  if (rehearsal.status != 0) {
    result.findings.push_back({Finding::Severity::kStop, "", rehearsal.months.back().failureLine});
  } else if (free && *free < rehearsal.months.back().written) {
    result.findings.push_back(
        {Finding::Severity::kWarning, copy.dir,
         "its file system has " + std::to_string(*free) + " bytes free, fewer than the " +
             std::to_string(rehearsal.months.back().written) +
             " the run will write (its journal and the game files): vdnight would stop with "
             "Disk full"});
  }
  return result;
}

int Check(Fs& disk, const ToolCommand& command, std::ostream& out, std::ostream&,
          ProgressLine& progress) {
  progress.Step("reading the game");
  GameCopy copy = CopyGame(disk, command.dir, command.config);
  // The steps vdtool night does after the month, when asked for, on the game as it is now (the
  // rehearsal below leaves the copy a month on).
  std::vector<std::string> afterMonth;
  if (command.history || command.publish) {
    GameDir game = StartUpFailure(copy, true) ? LoadConfiguration(copy) : LoadGame(copy);
    game.dir = command.dir;
    afterMonth = AfterMonthStops(disk, command, game);
  }
  CheckResult result = CheckGame(copy, ClockSeed(), &progress, disk.FreeSpace(command.dir));
  for (const std::string& why : afterMonth)
    result.findings.push_back({Finding::Severity::kStop, "", why});
  progress.Finish();
  if (!result.summary.empty()) out << result.summary << "\n";
  long stops = 0;
  long warnings = 0;
  for (const Finding& f : result.findings) {
    static const char* const kLabel[] = {"stop: ", "warning: ", "note: "};
    if (f.severity == Finding::Severity::kStop) ++stops;
    if (f.severity == Finding::Severity::kWarning) ++warnings;
    out << kLabel[static_cast<int>(f.severity)]
        << ShownOnOneLine((f.where.empty() ? "" : f.where + ": ") + f.text) << "\n";
  }
  auto count = [](long n, const char* what) {
    return std::to_string(n) + " " + what + (n == 1 ? "" : "s");
  };
  if (stops > 0) {
    out << "vdnight would stop (" << count(stops, "stop") << ", " << count(warnings, "warning")
        << ")\n";
    return kExitFailure;
  }
  out << "vdnight would complete the run (" << count(warnings, "warning") << ")\n";
  return kExitSuccess;
}

}  // namespace vd
