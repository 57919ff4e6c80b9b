#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/fs.h"

namespace vd {

// One file of the game as the run sees it: loaded on first use, changed in memory.
struct StagedFile {
  std::string path;  // resolved host path
  bool existedBefore = false;
  std::string original;  // bytes on disk before the run
  bool exists = false;   // as the run leaves it
  std::string bytes;     // as the run leaves it
};

// A record file open for random access with its record length.
class RecordFile {
 public:
  RecordFile(StagedFile& file, int length, const std::string* const& place);

  // Record n; bytes past the end of the file read as zero. n < 1: "Bad record number".
  std::string Read(long n) const;
  // Writes record n, lengthening the file (a gap before it is zero-filled).
  void Write(long n, const std::string& record);
  int Length() const { return length_; }

 private:
  void Check(long n) const;
  StagedFile& file_;
  int length_;
  // The store's place pointer itself, so a place set after the file was opened still counts.
  const std::string* const& place_;
};

// All file access of one vdnight run. Nothing reaches the disk before Commit(), which writes
// every changed file at once behind a rollback journal, so a failed or interrupted run leaves
// the game as it was. Failures carry the text of the run-time error and the run's place.
class GameStore {
 public:
  static constexpr const char* kJournalName = "vdnight.journal";

  // `place` (may be null) is read when a failure is raised, to say where the run was.
  GameStore(Fs& fs, std::string gameDir, const std::string* place);
  ~GameStore();

  // Where failures say the run was; the string must outlive the store's use.
  void SetPlace(const std::string* place) { place_ = place; }

  // Takes the exclusive lock on the game directory ("Permission denied" when another run holds
  // it) and rolls back whatever an interrupted commit left.
  void Begin();

  // Opens a record file, creating it (empty) when it does not exist. The same name gives the
  // same file for the whole run.
  RecordFile& OpenRecords(const std::string& name, int length);

  // Text files. ReadText: the file must exist ("File not found", "Path not found").
  bool Exists(const std::string& name);
  std::string ReadText(const std::string& name);
  // AppendText creates a missing file; WriteText creates or empties it; both need the directory
  // ("Path not found").
  void AppendText(const std::string& name, const std::string& bytes);
  void WriteText(const std::string& name, const std::string& bytes);
  // Deletes the file; "File not found" when it does not exist.
  void Delete(const std::string& name);

  // Writes every changed file; on a failure part-way everything is put back before the failure
  // goes on.
  void Commit();

 private:
  StagedFile& Stage(const std::string& name, bool needDirectory);
  std::string JournalPath() const;
  void RollBackJournal();
  [[noreturn]] void Raise(const std::string& text) const;

  Fs& fs_;
  std::string gameDir_;
  const std::string* place_;
  std::unique_ptr<DirectoryLock> lock_;
  std::map<std::string, std::unique_ptr<StagedFile>> files_;
  std::map<std::string, std::unique_ptr<RecordFile>> recordFiles_;
};

// The journal's bytes for a set of files, and back. An incomplete journal decodes as empty
// (its commit had not started writing game files yet).
struct JournalEntry {
  std::string path;
  bool existed = false;
  std::string bytes;
};
std::string EncodeJournal(const std::map<std::string, JournalEntry>& entries);
bool DecodeJournal(const std::string& bytes, std::map<std::string, JournalEntry>& entries);

}  // namespace vd
