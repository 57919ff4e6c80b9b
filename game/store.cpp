// SPDX-License-Identifier: MIT
#include "game/store.h"

#include <algorithm>
#include <set>

#include "game/byte_records.h"
#include "platform/directory_lock.h"
#include "platform/failure.h"
#include "platform/paths.h"

namespace vd {

namespace {

// Pieces in which record files are read into their tables, so no file is held twice.
constexpr uint64_t kLoadPiece = 1 << 20;

}  // namespace

GameStore::GameStore(Fs& fs, std::string gameDir, const Place* place)
    : fs_(fs), gameDir_(std::move(gameDir)), place_(place) {}

GameStore::~GameStore() = default;

std::string GameStore::JournalPath() const {
  return gameDir_ == "." ? kJournalName : gameDir_ + "/" + kJournalName;
}

void GameStore::Raise(FailureText text) const {
  Fail(text, place_ != nullptr ? place_->Text() : std::string());
}

void GameStore::Begin(const std::vector<std::string>& bulletins) {
  InstantClock clock;
  Lock(clock);
  RollBack(BulletinPaths(fs_, bulletins));
}

void GameStore::Lock(WaitClock& clock) { lock_ = LockForRun(fs_, clock, gameDir_); }

void GameStore::RollBack(const std::set<std::string>& named) {
  RollBackJournal(JournalScope{gameDir_, named}, false);
}

StagedFile& GameStore::Stage(const std::string& name, bool needDirectory, bool forRecords) {
  auto known = names_.find(name);
  if (known == names_.end()) {
    if (!resolver_) resolver_.emplace(fs_);
    const ResolvedPath resolved = resolver_->Resolve(name);
    auto found = files_.find(resolved.path);
    StagedFile* staged = found != files_.end() ? found->second.get() : nullptr;
    if (staged == nullptr) {
      auto file = std::make_unique<StagedFile>();
      file->path = resolved.path;
      // Every file staged may be written: one that a write must not go through (another user's
      // link, a dangling link, a second hard link) stops the run before anything is written.
      if (resolved.directoryExists) fs_.CheckWritePath(resolved.path);
      const EntryKind kind =
          resolved.directoryExists ? fs_.Kind(resolved.path) : EntryKind::kMissing;
      if (kind == EntryKind::kDirectory) Raise(FailureText::kPathFileAccessError);
      if (kind == EntryKind::kFile) {
        file->existedBefore = true;
        file->exists = true;
        // A record file is read piece by piece into its table when it is opened.
        if (!forRecords) {
          file->original = fs_.Read(resolved.path);
          file->originalSize = file->original.size();
          file->originalLoaded = true;
        }
      }
      staged = files_.emplace(resolved.path, std::move(file)).first->second.get();
    }
    known = names_.emplace(name, Name{staged, resolved.directoryExists}).first;
  }
  if (!known->second.directoryExists && needDirectory) Raise(FailureText::kPathNotFound);
  return *known->second.file;
}

StagedFile& GameStore::StageRecords(const std::string& name) {
  StagedFile& file = Stage(name, true, true);
  file.exists = true;
  return file;
}

void GameStore::LoadRecords(StagedFile& file, RecordFile& records) {
  if (file.originalLoaded) {
    records.Load(file.original);
  } else if (file.existedBefore) {
    records.Reserve(fs_.Size(file.path));
    // In pieces of whole records, so the file is never held twice.
    const size_t piece = static_cast<size_t>(
        std::max<uint64_t>(1, kLoadPiece / static_cast<uint64_t>(records.Length())) *
        static_cast<uint64_t>(records.Length()));
    std::string bytes;
    for (uint64_t at = 0;; at += piece) {
      fs_.ReadAtInto(file.path, at, piece, bytes);
      records.Load(bytes);
      file.originalSize += bytes.size();
      if (bytes.size() < piece) break;
    }
  }
  records.Loaded();
}

StagedFile& GameStore::StageText(const std::string& name, bool needDirectory) {
  StagedFile& file = Stage(name, needDirectory);
  if (file.existedBefore && !file.originalLoaded) {
    file.original = fs_.Read(file.path);
    file.originalSize = file.original.size();
    file.originalLoaded = true;
  }
  if (!file.bytesReady) {
    if (file.exists) file.bytes.Assign(file.original);
    file.bytesReady = true;
  }
  return file;
}

RecordFile& GameStore::OpenRecords(const std::string& name, int length) {
  StagedFile& file = StageRecords(name);
  if (file.records == nullptr) {
    auto records = std::make_unique<ByteRecords>(file, length, place_);
    LoadRecords(file, *records);
    file.records = records.get();
    recordFiles_.emplace(file.path, std::move(records));
  }
  return *file.records;
}

bool GameStore::Exists(const std::string& name) { return Stage(name, false).exists; }

std::string GameStore::ReadText(const std::string& name) {
  const StagedFile& file = StageText(name, true);
  if (!file.exists) Raise(FailureText::kFileNotFound);
  if (file.records != nullptr) {
    std::string bytes;
    file.records->Encode(0, file.records->Size(), bytes);
    return bytes;
  }
  return file.bytes.Whole();
}

void GameStore::AppendText(std::string_view name, std::initializer_list<std::string_view> parts,
                           std::string_view tail) {
  if (appending_ == nullptr || name != appendingName_) {
    appendingName_.assign(name);
    appending_ = nullptr;
    appending_ = &StageText(appendingName_, true);
  }
  StagedFile& file = *appending_;
  if (!file.exists) file.bytes.Clear();
  file.exists = true;
  for (const std::string_view part : parts) file.bytes.Append(part);
  file.bytes.Append(tail);
}

void GameStore::WriteText(const std::string& name, const std::string& bytes) {
  StagedFile& file = StageText(name, true);
  file.exists = true;
  file.bytes.Assign(bytes);
}

void GameStore::Delete(const std::string& name) {
  // A record file is written back in ranges of its records; with no bytes left it would have
  // nothing to write and its journal nothing to put back.
  if (Stage(name, true).records != nullptr) Raise(FailureText::kIllegalFunctionCall);
  StagedFile& file = StageText(name, true);
  if (!file.exists) Raise(FailureText::kFileNotFound);
  file.exists = false;
  file.bytes.Clear();
}

}  // namespace vd
