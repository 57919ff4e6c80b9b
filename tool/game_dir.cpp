// SPDX-License-Identifier: MIT
#include "tool/game_dir.h"

#include <cmath>
#include <string_view>

#include "platform/failure.h"
#include "platform/paths.h"
#include "text/failure_line.h"

namespace vd {

namespace {

// Zero records past a file's end are what vdnight reads, but a configuration can ask for far
// more records than any file holds; past this many beyond the file, show no more.
constexpr long kMostZeroRecords = 100000;

template <typename Record>
std::vector<Record> ReadRecords(std::string_view bytes, long count) {
  const long inFile = static_cast<long>((bytes.size() + Record::kLength - 1) / Record::kLength);
  if (count > inFile + kMostZeroRecords) count = inFile + kMostZeroRecords;
  std::vector<Record> records;
  records.reserve(static_cast<size_t>(count > 0 ? count : 0));
  for (long n = 1; n <= count; ++n) {
    const size_t at = static_cast<size_t>(n - 1) * Record::kLength;
    const std::string_view record =
        at < bytes.size() ? bytes.substr(at, Record::kLength) : std::string_view();
    records.push_back(Record::DecodeFrom(record.data(), record.size()));
  }
  return records;
}

long RecordsInFile(std::string_view bytes, int length) {
  return static_cast<long>((bytes.size() + static_cast<size_t>(length) - 1) /
                           static_cast<size_t>(length));
}

}  // namespace

long LoopCount(double bound) {
  if (!(bound >= 1)) return 0;
  if (bound > 1e9) return 1000000000;
  return static_cast<long>(std::floor(bound));
}

std::string FindInDir(Fs& fs, const std::string& dir, const std::string& name) {
  const ResolvedPath resolved = ResolvePath(fs, dir + "/" + name);
  if (!resolved.directoryExists || fs.Kind(resolved.path) != EntryKind::kFile) return {};
  return resolved.path;
}

GameDir LoadConfiguration(GameCopy& copy) {
  Fs& fs = copy.fs;
  GameDir game;
  game.dir = copy.dir;
  game.configName = copy.configName;
  game.interruptedRun = copy.interruptedRun;
  if (copy.rollbackFailure) game.rollbackFailure = FailureLine(*copy.rollbackFailure, "VDNIGHT");
  game.journalNote = JournalNote(copy);
  if (copy.configFound) {
    game.configFound = true;
    game.configBytes = fs.Read(copy.configPath);
    try {
      game.config = ParseConfig(game.configBytes);
    } catch (const Failure& failure) {
      game.configFailure = failure.Text();
    }
  }

  if (game.config) {
    game.countsFromConfig = true;
    // The run's counts are reals: NumEmpires x 30 and x 10 in single precision.
    const float empires = game.config->numEmpires;
    game.systems = LoopCount(game.config->numSystems);
    game.empireCount = LoopCount(empires);
    game.squadronSlots = LoopCount(static_cast<float>(empires * 30.0f));
    game.messageSlots = LoopCount(static_cast<float>(empires * 10.0f));
  }
  return game;
}

GameDir LoadGame(GameCopy& copy, GameRecords records) {
  GameDir game = LoadConfiguration(copy);
  Fs& fs = copy.fs;
  // The bytes where the copy holds them: a large galaxy's files are not copied again.
  auto read = [&](const char* name) {
    const std::string path = FindInDir(fs, ".", name);
    if (path.empty()) {
      game.missingFiles.push_back(name);
      return std::string_view();
    }
    return std::string_view(copy.fs.Bytes(path));
  };
  const std::string_view empireBytes = read(kEmpireFile);
  const std::string_view planetBytes = read(kPlanetFile);
  const std::string_view squadronBytes = read(kSquadronFile);
  const std::string_view messageBytes = read(kMessageFile);
  const std::string dateBytes(read(kDateFile));
  read(kTodayFile);
  read(kYesterdayFile);

  game.empiresInFile = RecordsInFile(empireBytes, Empire::kLength);
  game.systemsInFile = RecordsInFile(planetBytes, Planet::kLength);
  if (!game.config) {
    game.systems = RecordsInFile(planetBytes, Planet::kLength);
    game.empireCount = RecordsInFile(empireBytes, Empire::kLength);
    game.squadronSlots = RecordsInFile(squadronBytes, Squadron::kLength);
    game.messageSlots = RecordsInFile(messageBytes, Message::kLength);
  }
  game.empires = ReadRecords<Empire>(empireBytes, game.empireCount);
  game.planets = ReadRecords<Planet>(planetBytes, game.systems);
  if (records == GameRecords::kAll) {
    game.squadrons = ReadRecords<Squadron>(squadronBytes, game.squadronSlots);
    game.messages = ReadRecords<Message>(messageBytes, game.messageSlots);
  }
  game.date = GameDate::Decode(dateBytes.substr(0, GameDate::kLength));
  return game;
}

}  // namespace vd
