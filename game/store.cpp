#include "game/store.h"

#include <cstdint>
#include <set>

#include "platform/failure.h"
#include "platform/paths.h"

namespace vd {

namespace {

constexpr const char* kJournalMagic = "VDNIGHT JOURNAL 1\n";
constexpr const char* kJournalEnd = "END";

void PutU64(std::string& out, uint64_t v) {
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
}

bool GetU64(const std::string& in, size_t& at, uint64_t& v) {
  if (at + 8 > in.size()) return false;
  v = 0;
  for (int i = 0; i < 8; ++i)
    v |= static_cast<uint64_t>(static_cast<uint8_t>(in[at + i])) << (8 * i);
  at += 8;
  return true;
}

bool GetBytes(const std::string& in, size_t& at, std::string& out) {
  uint64_t n;
  if (!GetU64(in, at, n) || n > in.size() - at) return false;
  out = in.substr(at, n);
  at += n;
  return true;
}

uint64_t Checksum(const std::string& bytes, size_t length) {
  uint64_t h = 1469598103934665603ull;  // FNV-1a
  for (size_t i = 0; i < length; ++i) {
    h = (h ^ static_cast<uint8_t>(bytes[i])) * 1099511628211ull;
  }
  return h;
}

}  // namespace

std::string EncodeJournal(const std::map<std::string, JournalEntry>& entries) {
  std::string out = kJournalMagic;
  PutU64(out, entries.size());
  for (const auto& [path, entry] : entries) {
    PutU64(out, entry.path.size());
    out += entry.path;
    out.push_back(entry.existed ? '\1' : '\0');
    PutU64(out, entry.bytes.size());
    out += entry.bytes;
  }
  out += kJournalEnd;
  PutU64(out, Checksum(out, out.size()));
  return out;
}

bool DecodeJournal(const std::string& bytes, std::map<std::string, JournalEntry>& entries) {
  entries.clear();
  const std::string magic = kJournalMagic;
  if (bytes.size() < magic.size() + 8 + 3 + 8 || bytes.compare(0, magic.size(), magic) != 0) {
    return false;
  }
  const size_t body = bytes.size() - 8;
  size_t at = body;
  uint64_t sum;
  if (!GetU64(bytes, at, sum) || sum != Checksum(bytes, body)) return false;
  at = magic.size();
  uint64_t count;
  if (!GetU64(bytes, at, count)) return false;
  for (uint64_t i = 0; i < count; ++i) {
    JournalEntry entry;
    if (!GetBytes(bytes, at, entry.path) || at >= body) return false;
    entry.existed = bytes[at++] != '\0';
    if (!GetBytes(bytes, at, entry.bytes)) return false;
    entries[entry.path] = entry;
  }
  return bytes.compare(at, 3, kJournalEnd) == 0 && at + 3 == body;
}

RecordFile::RecordFile(StagedFile& file, int length, const std::string* const& place)
    : file_(file), length_(length), place_(place) {}

void RecordFile::Check(long n) const {
  if (n < 1) Fail("Bad record number", place_);
}

std::string RecordFile::Read(long n) const {
  Check(n);
  const size_t at = static_cast<size_t>(n - 1) * static_cast<size_t>(length_);
  std::string record(static_cast<size_t>(length_), '\0');
  if (at < file_.bytes.size()) {
    const size_t have = std::min(record.size(), file_.bytes.size() - at);
    file_.bytes.copy(record.data(), have, at);
  }
  return record;
}

void RecordFile::Write(long n, const std::string& record) {
  Check(n);
  const size_t at = static_cast<size_t>(n - 1) * static_cast<size_t>(length_);
  if (file_.bytes.size() < at + record.size()) file_.bytes.resize(at + record.size(), '\0');
  file_.bytes.replace(at, record.size(), record);
}

GameStore::GameStore(Fs& fs, std::string gameDir, const std::string* place)
    : fs_(fs), gameDir_(std::move(gameDir)), place_(place) {}

GameStore::~GameStore() = default;

std::string GameStore::JournalPath() const {
  return gameDir_ == "." ? kJournalName : gameDir_ + "/" + kJournalName;
}

void GameStore::Raise(const std::string& text) const { Fail(text, place_); }

void GameStore::Begin() {
  lock_ = fs_.LockDirectory(gameDir_);
  RollBackJournal();
}

void GameStore::RollBackJournal() {
  const std::string journal = JournalPath();
  if (fs_.Kind(journal) != EntryKind::kFile) return;
  std::map<std::string, JournalEntry> entries;
  // An incomplete journal means its commit never reached the game files.
  if (DecodeJournal(fs_.Read(journal), entries)) {
    for (const auto& [path, entry] : entries) {
      if (entry.existed) {
        fs_.Write(path, entry.bytes);
        fs_.Sync(path);
      } else if (fs_.Kind(path) == EntryKind::kFile) {
        fs_.Remove(path);
        fs_.Sync(DirectoryOf(path));
      }
    }
  }
  fs_.Remove(journal);
  fs_.Sync(gameDir_);
}

StagedFile& GameStore::Stage(const std::string& name, bool needDirectory) {
  const ResolvedPath resolved = ResolvePath(fs_, name);
  if (!resolved.directoryExists && needDirectory) Raise("Path not found");
  auto found = files_.find(resolved.path);
  if (found != files_.end()) return *found->second;
  auto file = std::make_unique<StagedFile>();
  file->path = resolved.path;
  const EntryKind kind = resolved.directoryExists ? fs_.Kind(resolved.path) : EntryKind::kMissing;
  if (kind == EntryKind::kDirectory) Raise("Path/File access error");
  if (kind == EntryKind::kFile) {
    file->existedBefore = true;
    file->original = fs_.Read(resolved.path);
    file->exists = true;
    file->bytes = file->original;
  }
  return *files_.emplace(resolved.path, std::move(file)).first->second;
}

RecordFile& GameStore::OpenRecords(const std::string& name, int length) {
  StagedFile& file = Stage(name, true);
  auto found = recordFiles_.find(file.path);
  if (found != recordFiles_.end()) return *found->second;
  file.exists = true;
  return *recordFiles_.emplace(file.path, std::make_unique<RecordFile>(file, length, place_))
              .first->second;
}

bool GameStore::Exists(const std::string& name) { return Stage(name, false).exists; }

std::string GameStore::ReadText(const std::string& name) {
  const StagedFile& file = Stage(name, true);
  if (!file.exists) Raise("File not found");
  return file.bytes;
}

void GameStore::AppendText(const std::string& name, const std::string& bytes) {
  StagedFile& file = Stage(name, true);
  if (!file.exists) file.bytes.clear();
  file.exists = true;
  file.bytes += bytes;
}

void GameStore::WriteText(const std::string& name, const std::string& bytes) {
  StagedFile& file = Stage(name, true);
  file.exists = true;
  file.bytes = bytes;
}

void GameStore::Delete(const std::string& name) {
  StagedFile& file = Stage(name, true);
  if (!file.exists) Raise("File not found");
  file.exists = false;
  file.bytes.clear();
}

void GameStore::Commit() {
  std::map<std::string, JournalEntry> journal;
  std::set<std::string> directories;
  for (const auto& [path, file] : files_) {
    const bool changed =
        file->exists != file->existedBefore || (file->exists && file->bytes != file->original);
    if (!changed) continue;
    journal[path] = JournalEntry{path, file->existedBefore, file->original};
    if (file->exists != file->existedBefore) directories.insert(DirectoryOf(path));
  }
  if (journal.empty()) return;

  const std::string journalPath = JournalPath();
  try {
    fs_.Write(journalPath, EncodeJournal(journal));
    fs_.Sync(journalPath);
    fs_.Sync(gameDir_);
  } catch (const Failure&) {
    // No game file has been touched yet.
    if (fs_.Kind(journalPath) == EntryKind::kFile) fs_.Remove(journalPath);
    throw;
  }
  try {
    for (const auto& [path, entry] : journal) {
      const StagedFile& file = *files_.at(path);
      if (file.exists) {
        fs_.Write(path, file.bytes);
        fs_.Sync(path);
      } else {
        fs_.Remove(path);
      }
    }
    for (const std::string& dir : directories) fs_.Sync(dir);
    fs_.Remove(journalPath);
    fs_.Sync(gameDir_);
  } catch (const Failure&) {
    // Put every file back from the journal now; if even that fails, the journal stays and the
    // next run finishes the job before it starts.
    try {
      RollBackJournal();
    } catch (const Failure&) {
    }
    throw;
  }
}

}  // namespace vd
