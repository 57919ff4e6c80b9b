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

// Hands out a fixed sequence of draws; one draw too many fails the test.
class ScriptedRandom : public Random {
 public:
  void Script(std::vector<float> draws) {
    draws_ = std::move(draws);
    next_ = 0;
  }
  // Every draw past the script returns this value instead of failing.
  void Then(float value) {
    fallback_ = value;
    hasFallback_ = true;
  }
  float Next() override {
    ++drawn_;
    if (next_ < draws_.size()) return draws_[next_++];
    if (hasFallback_) return fallback_;
    throw std::logic_error("random draw past the script");
  }
  long Drawn() const { return drawn_; }

 private:
  std::vector<float> draws_;
  size_t next_ = 0;
  float fallback_ = 0;
  bool hasFallback_ = false;
  long drawn_ = 0;
};

inline Empire NamedEmpire(const std::string& player, const std::string& name) {
  Empire e;
  StoreField(e.playerName, player);
  StoreField(e.empireName, name);
  return e;
}

inline Planet OwnedPlanet(int16_t owner, int32_t population = 0) {
  Planet p;
  p.owner = owner;
  p.population = population;
  p.yieldFactor = 1;
  return p;
}

inline Squadron Flight(int16_t owner, int16_t distance, int16_t destination, int16_t speed,
                       std::array<int16_t, 7> ships = {}) {
  Squadron s;
  s.owner = owner;
  s.distance = distance;
  s.destination = destination;
  s.speed = speed;
  s.ships = ships;
  return s;
}

// A run over an in-memory game directory: recording console, scripted random source.
struct TurnFixture : RunFixture<ScriptedRandom> {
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

// Message.Vda's record for a message from the game.
inline std::string MessageBytes(int16_t to, const std::string& text) {
  Message m;
  m.from = 0;
  m.to = to;
  StoreField(m.text, text);
  return m.Encode();
}

}  // namespace vd::test
