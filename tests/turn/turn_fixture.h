// SPDX-License-Identifier: MIT
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/config.h"
#include "game/records.h"
#include "game/run.h"
#include "game/store.h"
#include "platform/console.h"
#include "platform/memory_fs.h"
#include "support/run_fixture.h"
#include "text/text_functions.h"

namespace vd::test {

// A run over an in-memory game directory: recording console, scripted random source.
struct TurnFixture : RunFixture {
  void Put(long n, const Empire& e) { run->empires.Write(n, e.Encode()); }
  void Put(long n, const Planet& p) { run->planets.Write(n, p.Encode()); }
  void Put(long n, const Squadron& s) { run->squadrons.Write(n, s.Encode()); }

  Empire GetEmpire(long n) { return Empire::Decode(run->empires.Read(n)); }
  Planet GetPlanet(long n) { return Planet::Decode(run->planets.Read(n)); }
  Squadron GetSquadron(long n) { return Squadron::Decode(run->squadrons.Read(n)); }

  // A file's bytes as the run leaves them; "(missing)" when it does not exist.
  std::string File(const std::string& name) {
    return store->Exists(name) ? store->ReadText(name) : "(missing)";
  }
};

}  // namespace vd::test
