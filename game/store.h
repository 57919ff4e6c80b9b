// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "game/journal.h"
#include "game/journal_scope.h"
#include "game/place.h"
#include "game/record_table.h"
#include "game/staged_file.h"
#include "platform/clock.h"
#include "platform/failure.h"
#include "platform/fs.h"
#include "platform/paths.h"

namespace vd {

// All file access of one vdnight run. Nothing reaches the disk before Commit(), which writes
// every changed file at once behind a rollback journal, so a failed or interrupted run leaves
// the game as it was. Failures carry the text of the run-time error and the run's place.
class GameStore {
 public:
  static constexpr const char* kJournalName = kJournalFileName;

  // `place` (may be null) is read when a failure is raised, to say where the run was.
  GameStore(Fs& fs, std::string gameDir, const Place* place);
  ~GameStore();

  // Where failures say the run was; the string must outlive the store's use.
  void SetPlace(const Place* place) { place_ = place; }

  // Takes the run's lock on the game directory without waiting for readers ("Permission
  // denied" when anyone holds it) and rolls back whatever an interrupted commit left, as Lock
  // and RollBack: a start for a file system no one else shares.
  void Begin(const std::vector<std::string>& bulletins = {});
  // The run's lock on the game directory (LockForRun), held as long as the store.
  void Lock(WaitClock& clock);
  // Puts back what the journal of an interrupted commit saved. It may name only files directly
  // in the game directory and those in `named` (see JournalScope); one that names anything
  // else fails with the entry's name before any file is touched. A journal that cannot be
  // applied fails, saying what to fix; it is kept for the next start. An unsealed journal is
  // discarded: its commit never touched a game file.
  void RollBack(const std::set<std::string>& named);

  // Opens a record file, creating it (empty) when it does not exist. The same name gives the
  // same file for the whole run.
  RecordFile& OpenRecords(const std::string& name, int length);
  // The same for a file of a known record type, as typed records.
  template <class R>
  RecordTable<R>& OpenTable(const std::string& name);

  // Text files. ReadText: the file must exist ("File not found", "Path not found").
  bool Exists(const std::string& name);
  std::string ReadText(const std::string& name);
  // AppendText creates a missing file; WriteText creates or empties it; both need the directory
  // ("Path not found").
  void AppendText(std::string_view name, std::string_view bytes) { AppendText(name, {bytes}); }
  // The same for text made of parts, appended one after another, then `tail`.
  void AppendText(std::string_view name, std::initializer_list<std::string_view> parts,
                  std::string_view tail = {});
  void WriteText(const std::string& name, const std::string& bytes);
  // Deletes the file; "File not found" when it does not exist, "Illegal function call" for a
  // file opened as records this run (record files are never deleted).
  void Delete(const std::string& name);

  // Writes every changed file; on a failure part-way everything is put back before the failure
  // goes on. Once the journal is gone the new month stands: a failure after that point is no
  // failure of the run but returned as a warning (empty when there is none). Its steps are in
  // game/commit.cpp: write and sync the journal, write and sync the files, remove the journal,
  // sync the directory.
  std::string Commit();

 private:
  struct Name {
    StagedFile* file;
    bool directoryExists;
  };
  StagedFile& Stage(const std::string& name, bool needDirectory, bool forRecords = false);
  void LoadRecords(StagedFile& file, RecordFile& records);
  StagedFile& StageRecords(const std::string& name);
  StagedFile& StageText(const std::string& name, bool needDirectory);
  std::string JournalPath() const;
  // Puts back what a journal saved (game/roll_back.cpp); `own`: this run's commit wrote it.
  void RollBackJournal(const JournalScope& scope, bool own);
  [[noreturn]] void Raise(FailureText text) const;

  Fs& fs_;
  std::string gameDir_;
  const Place* place_;
  std::unique_ptr<DirectoryLock> lock_;
  std::optional<PathResolver> resolver_;
  std::unordered_map<std::string, Name> names_;
  std::map<std::string, std::unique_ptr<StagedFile>> files_;
  std::map<std::string, std::unique_ptr<RecordFile>> recordFiles_;
  // The file AppendText last staged, by the name it was given: the news grows a line at a time,
  // and a name once staged stands for the same file all run.
  StagedFile* appending_ = nullptr;
  std::string appendingName_;
};

template <class R>
RecordTable<R>& GameStore::OpenTable(const std::string& name) {
  StagedFile& file = StageRecords(name);
  if (file.records == nullptr) {
    auto table = std::make_unique<RecordTable<R>>(file, place_);
    LoadRecords(file, *table);
    file.records = table.get();
    recordFiles_.emplace(file.path, std::move(table));
  }
  // One file is one record type for the whole run.
  auto* table = dynamic_cast<RecordTable<R>*>(file.records);
  if (table == nullptr) Raise(FailureText::kTypeMismatch);
  return *table;
}

}  // namespace vd
