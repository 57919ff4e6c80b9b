#pragma once

#include <memory>
#include <stdexcept>
#include <string>

#include "game/config.h"
#include "game/run.h"
#include "game/store.h"
#include "platform/console.h"
#include "platform/memory_fs.h"

namespace vd::test {

// A random source that must not be drawn from.
class NoRandom : public Random {
 public:
  float Next() override { throw std::logic_error("unexpected random draw"); }
};

// A run over an in-memory game directory with a recording console; `RandomSource` is what the
// battles draw from.
template <class RandomSource>
struct RunFixture {
  MemoryFs fs;
  std::unique_ptr<GameStore> store;
  RecordingConsole console;
  RandomSource random;
  std::unique_ptr<Run> run;

  Run& Start(float numSystems, float numEmpires, int16_t colour = 1) {
    Config config;
    config.numSystems = numSystems;
    config.numEmpires = numEmpires;
    config.colourSwitch = colour;
    store = std::make_unique<GameStore>(fs, ".", nullptr);
    store->Begin();
    run = std::make_unique<Run>(config, *store, console, random);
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
