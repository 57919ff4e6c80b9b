#include "game/config.h"

#include "platform/failure.h"
#include "platform/paths.h"
#include "text/command_tail.h"
#include "text/extended.h"
#include "text/text_source.h"

namespace vd {

Config ParseConfig(const std::string& bytes) {
  TextSource source(bytes, "ReadConfig");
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

Config ReadConfig(Fs& fs, const std::string& commandTail) {
  const std::string name = TrimAndUpper(commandTail);
  if (name.empty()) Fail("Bad file name or number", "ReadConfig");
  const ResolvedPath resolved = ResolvePath(fs, name);
  if (!resolved.directoryExists) Fail("Path not found", "ReadConfig, " + name);
  if (fs.Kind(resolved.path) != EntryKind::kFile) Fail("File not found", "ReadConfig, " + name);
  return ParseConfig(fs.Read(resolved.path));
}

}  // namespace vd
