// SPDX-License-Identifier: MIT
#pragma once

#include <memory>
#include <string>

#include "game/config.h"
#include "game/run.h"
#include "game/store.h"
#include "platform/console.h"
#include "platform/memory_fs.h"
#include "support/game_builder.h"

namespace vd::test {

// A run over an empty in-memory game directory with a recording console; the battles draw from
// `random`, which must not be drawn from until it is given a script, or from `source` when
// Start is given one (a seeded source: the run's own generator and the battles' streams).
struct RunFixture {
  MemoryFs fs;
  std::unique_ptr<GameStore> store;
  RecordingConsole console;
  ScriptedRandom random;
  std::unique_ptr<Run> run;

  Run& Start(float numSystems, float numEmpires, int16_t colour = 1, RunRandom* source = nullptr) {
    Config config;
    config.numSystems = numSystems;
    config.numEmpires = numEmpires;
    config.colourSwitch = colour;
    store = std::make_unique<GameStore>(fs, ".", nullptr);
    store->Begin();
    RunRandom scripted(random);
    run = std::make_unique<Run>(config, *store, console, source != nullptr ? *source : scripted);
    return *run;
  }

  // A file's bytes after the run's commit; "(missing)" when it does not exist.
  std::string Committed(const std::string& name) {
    store->Commit();
    const auto found = fs.Files().find(name);
    return found == fs.Files().end() ? "(missing)" : found->second;
  }
};

}  // namespace vd::test
