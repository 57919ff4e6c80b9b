// SPDX-License-Identifier: MIT
// Whether a directory holds a game: its three record files, in any letter case.
#include "game/game_presence.h"

#include <algorithm>

#include "platform/paths.h"

namespace vd {

bool HoldsGame(const std::vector<std::string>& entries) {
  return std::any_of(entries.begin(), entries.end(), [](const std::string& entry) {
    return std::any_of(kGameRecordFiles.begin(), kGameRecordFiles.end(),
                       [&](const char* name) { return SameIgnoringCase(entry, name); });
  });
}

bool HoldsGame(Fs& fs, const std::string& dir) { return HoldsGame(fs.List(dir)); }

}  // namespace vd
