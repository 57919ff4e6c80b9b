// SPDX-License-Identifier: MIT
// Reading the configuration file and the checks a run makes of it before it starts.
#include "game/config.h"

#include <vector>

#include "game/records.h"
#include "game/store.h"
#include "platform/failure.h"
#include "platform/paths.h"
#include "text/command_tail.h"
#include "text/extended.h"
#include "text/text_source.h"

namespace vd {

namespace {

std::string WithoutDotSlash(const std::string& path) {
  return path.starts_with("./") ? path.substr(2) : path;
}

bool SameIgnoringCase(const std::string& a, const std::string& b) {
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// The same file, or the same name (letter case ignored, as names resolve) in the same
// directory, so a file still to be created counts too; without identities, by the paths.
bool SameFile(Fs& fs, const std::string& a, const std::string& b) {
  const std::string fileA = fs.Identity(a);
  if (!fileA.empty() && fileA == fs.Identity(b)) return true;
  if (!SameIgnoringCase(BaseName(a), BaseName(b))) return false;
  const std::string dirA = DirectoryOf(WithoutDotSlash(a));
  const std::string dirB = DirectoryOf(WithoutDotSlash(b));
  const std::string idA = fs.Identity(dirA);
  const std::string idB = fs.Identity(dirB);
  return idA.empty() || idB.empty() ? dirA == dirB : idA == idB;
}

}  // namespace

Config ParseConfig(const std::string& bytes) {
  TextSource source(bytes, "ReadConfig", LineEnds::kAny);
  Config config;
  for (int line = 1; line <= 4; ++line) source.ReadLine();
  source.ReadNumber();
  config.numSystems = static_cast<float>(source.ReadNumber());
  config.numEmpires = static_cast<float>(source.ReadNumber());
  config.colourSwitch = ToInt16(Extended(source.ReadNumber()), "ReadConfig, line 8");
  config.plainName = source.ReadLine();
  config.ansiName = source.ReadLine();
  return config;
}

std::string ConfigPath(Fs& fs, const std::string& commandTail) {
  const std::string name = TrimAndUpper(commandTail);
  if (name.empty()) Fail(FailureText::kBadFileNameOrNumber, "ReadConfig");
  const ResolvedPath resolved = ResolvePath(fs, name);
  if (!resolved.directoryExists) Fail(FailureText::kPathNotFound, "ReadConfig, " + name);
  if (fs.Kind(resolved.path) != EntryKind::kFile)
    Fail(FailureText::kFileNotFound, "ReadConfig, " + name);
  return resolved.path;
}

Config ReadConfig(Fs& fs, const std::string& commandTail) {
  return ParseConfig(fs.Read(ConfigPath(fs, commandTail)));
}

void CheckConfigForRun(Fs& fs, const Config& config, const std::string& configPath) {
  constexpr float kLargestCount = 32767;
  if (config.numSystems > kLargestCount) Fail(FailureText::kOverflow, "ReadConfig, line 6");
  if (config.numEmpires > kLargestCount) Fail(FailureText::kOverflow, "ReadConfig, line 7");

  // One resolver for all the names, so the game directory is read once for them.
  PathResolver resolver(fs);
  std::vector<std::string> kept;
  for (const char* name : {kEmpireFile, kPlanetFile, kSquadronFile, kDateFile, kMessageFile,
                           kTodayFile, kYesterdayFile}) {
    kept.push_back(resolver.Resolve(name).path);
  }
  kept.push_back(configPath);
  kept.push_back(GameStore::kJournalName);
  const auto checkBulletin = [&](const std::string& name, int line) {
    if (name.empty()) return;
    const ResolvedPath bulletin = resolver.Resolve(name);
    // A missing directory is the bulletin phase's own "Path not found", in its time.
    if (!bulletin.directoryExists) return;
    for (const std::string& path : kept) {
      if (SameFile(fs, bulletin.path, path)) {
        Fail(FailureText::kBadFileName, "ReadConfig, line " + std::to_string(line) + ", " + name +
                                            " is the game's " + BaseName(path));
      }
    }
  };
  checkBulletin(config.plainName, 9);
  checkBulletin(config.ansiName, 10);
}

}  // namespace vd
