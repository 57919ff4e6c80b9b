// SPDX-License-Identifier: MIT
// vdtool rehearse: months of vdnight on a copy of the game in memory.
#include "tool/rehearsal.h"

#include "maint/maintenance.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/exit_status.h"
#include "platform/fs_wrapper.h"
#include "platform/random.h"
#include "text/failure_line.h"
#include "tool/game_dir.h"

namespace vd {

namespace {

// Counts the bytes written through it.
class WriteCounter : public FsWrapper {
 public:
  using FsWrapper::FsWrapper;
  uint64_t written = 0;

  void Write(const std::string& path, const std::string& bytes) override {
    written += bytes.size();
    FsWrapper::Write(path, bytes);
  }
  void Append(const std::string& path, const std::string& bytes) override {
    written += bytes.size();
    FsWrapper::Append(path, bytes);
  }
  bool WriteNew(const std::string& path, const std::string& bytes) override {
    written += bytes.size();
    return FsWrapper::WriteNew(path, bytes);
  }
  void WriteAt(const std::string& path, uint64_t offset, std::string_view bytes) override {
    written += bytes.size();
    FsWrapper::WriteAt(path, offset, bytes);
  }
  void WriteAtEach(const std::string& path, const std::vector<Piece>& pieces) override {
    for (const Piece& piece : pieces) written += piece.bytes.size();
    FsWrapper::WriteAtEach(path, pieces);
  }
};

RehearsedMonth RunMonth(GameCopy& copy, uint32_t seed) {
  RehearsedMonth month;
  month.seed = seed;
  RecordingConsole console(false);
  RunRandom random(seed);
  try {
    // A journal vdnight refuses stops it as soon as the configuration is read; the copy, which
    // has no links, could not tell every such journal by itself.
    if (copy.journalRefused && copy.configReads) throw *copy.rollbackFailure;
    WriteCounter counted(copy.fs);
    // The copy is the rehearsal's own: no one else takes its lock.
    month.status = RunMaintenanceLocked(counted, console, random, copy.commandTail);
    month.written = counted.written;
  } catch (const Failure& failure) {
    // As vdnight's main() reports it: an open console line is ended first.
    if (console.Column() > 1) console.WriteLine("");
    month.status = kExitFailure;
    month.failureLine = FailureLine(failure, "VDNIGHT");
  }
  month.console = console.TakeText();
  const std::string today = FindInDir(copy.fs, ".", kTodayFile);
  if (!today.empty()) month.news = copy.fs.Read(today);
  const std::string date = FindInDir(copy.fs, ".", kDateFile);
  if (!date.empty()) month.date = GameDate::Decode(copy.fs.Read(date).substr(0, GameDate::kLength));
  return month;
}

Config RankingConfig(const GameDir& game) {
  if (game.config) return *game.config;
  Config config;
  config.numEmpires = static_cast<float>(game.empiresInFile);
  return config;
}

}  // namespace

Rehearsal Rehearse(GameCopy& copy, int months, uint32_t seed, ProgressLine* progress) {
  Rehearsal rehearsal;
  // Refused at start-up: that month is the rehearsal, and nothing is sized by its counts.
  if (const std::optional<Failure> stop = StartUpFailure(copy, true)) {
    RehearsedMonth month;
    month.seed = seed;
    month.status = kExitFailure;
    month.failureLine = FailureLine(*stop, "VDNIGHT");
    rehearsal.months.push_back(month);
    rehearsal.status = kExitFailure;
    rehearsal.refusedAtStartUp = true;
    return rehearsal;
  }
  rehearsal.before = LoadGame(copy).empires;
  for (int k = 0; k < months; ++k) {
    if (progress != nullptr) {
      progress->Step("rehearsing month " + std::to_string(k + 1) + " of " + std::to_string(months));
    }
    rehearsal.months.push_back(RunMonth(copy, seed + static_cast<uint32_t>(k)));
    rehearsal.status = rehearsal.months.back().status;
    if (rehearsal.status != kExitSuccess) break;
  }
  if (progress != nullptr) progress->Step("ranking the standings");
  const GameDir after = LoadGame(copy);
  rehearsal.after = after.empires;
  rehearsal.standings = RankStandings(copy.fs, RankingConfig(after), false);
  return rehearsal;
}

int RehearseCommand(Fs& disk, const ToolCommand& command, std::ostream& out, std::ostream&,
                    ProgressLine& progress) {
  progress.Step("reading the game");
  GameCopy copy = CopyGame(disk, command.dir, command.config);
  const uint32_t seed = command.rehearseSeed ? *command.rehearseSeed : ClockSeed();
  const Rehearsal rehearsal = Rehearse(copy, command.months, seed, &progress);
  // The report goes to the terminal the progress line was on.
  progress.Finish();
  if (command.json) {
    PrintRehearsalJson(copy, rehearsal, out);
  } else {
    PrintRehearsal(copy, rehearsal, {.wide = command.wide, .colour = command.terminal}, out);
  }
  return rehearsal.status;
}

}  // namespace vd
