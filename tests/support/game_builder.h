// SPDX-License-Identifier: MIT
#pragma once

// How the tests build games: records, whole game directories (in memory or on disk), runs over
// them, and the random source the battles draw from.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/config.h"
#include "game/records.h"
#include "game/run.h"
#include "game/store.h"
#include "platform/console.h"
#include "platform/memory_fs.h"
#include "platform/random.h"
#include "support/test_support.h"
#include "text/text_functions.h"

namespace vd::test {

// The generator of the first builds: mt19937, 24 bits a draw. Fixtures pinned on its draws
// (made by the x87 build) replay with it; being another Random than the run's own, it takes the
// battle's step-by-step path, draw for draw.
class Mt19937Random : public Random {
 public:
  explicit Mt19937Random(uint32_t seed) : engine_(seed) {}
  float Next() override { return static_cast<float>(engine_() >> 8) * (1.0f / 16777216.0f); }

 private:
  std::mt19937 engine_;
};

// Hands out a fixed sequence of draws; with no script a run must not draw at all. One draw too
// many fails the test.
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
  // Every draw past the script comes from the first builds' generator with this seed.
  void ThenSeeded(uint32_t seed) { seeded_.emplace(seed); }
  float Next() override {
    ++drawn_;
    if (next_ < draws_.size()) return draws_[next_++];
    if (seeded_) return seeded_->Next();
    if (hasFallback_) return fallback_;
    throw std::logic_error(draws_.empty() ? "unexpected random draw"
                                          : "random draw past the script");
  }
  long Drawn() const { return drawn_; }

 private:
  std::vector<float> draws_;
  size_t next_ = 0;
  float fallback_ = 0;
  bool hasFallback_ = false;
  std::optional<Mt19937Random> seeded_;
  long drawn_ = 0;
};

inline Empire MakeEmpire(const std::string& player, const std::string& name) {
  Empire e;
  StoreField(e.playerName, player);
  StoreField(e.empireName, name);
  return e;
}

// A system producing at the plain rate, its untouched bytes a recognisable pattern so that a
// phase that loses them shows.
inline Planet MakePlanet(int16_t owner, int32_t population = 0) {
  Planet p;
  for (size_t i = 0; i < p.preserved.size(); ++i) p.preserved[i] = static_cast<char>('a' + i);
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

// A message as Message.Vda holds it; `from` 0 is the game itself.
inline Message MakeMessage(int16_t to, const std::string& text, int16_t from = 0) {
  Message m;
  m.from = from;
  m.to = to;
  StoreField(m.text, text);
  return m;
}

// A game directory built record by record, written to a memory file system or to a directory
// on disk. A record file is written when it holds a record or is among `files`; `files` holds
// every other file (and a record file's bytes before its records are laid over them).
struct GameBuilder {
  static std::string Config(const std::string& systems, const std::string& empires,
                            const std::string& colour = "0",
                            const std::string& plain = "vdbull.txt",
                            const std::string& ansi = "vdbull.ans") {
    return "Title\r\nSysop\r\nBoard\r\nNote\r\n1\r\n" + systems + "\r\n" + empires + "\r\n" +
           colour + "\r\n" + plain + "\r\n" + ansi + "\r\n";
  }

  // 4 systems, 2 empires (both active, one home system each), 60 empty squadron slots,
  // December 3000, configuration in vorandia.cfg, the news files empty.
  static GameBuilder Small();
  // Two empires each owning one system, nothing in flight, configuration in vd.cfg.
  static GameBuilder Quiet();

  std::string config;  // empty: no configuration file
  std::string configName = "vorandia.cfg";
  std::vector<Empire> empires;
  std::vector<Planet> planets;
  std::vector<Squadron> squadrons;
  std::vector<Message> messages;
  std::optional<GameDate> date;
  bool today = false;      // an empty Today.Vda
  bool yesterday = false;  // an empty Yesterdy.Vda
  std::map<std::string, std::string> files;

  // Record n; the slots before it are left empty.
  void Put(long n, const Empire& e) { Place(empires, n, e); }
  void Put(long n, const Planet& p) { Place(planets, n, p); }
  void Put(long n, const Squadron& q) { Place(squadrons, n, q); }
  void Put(long n, const Message& m) { Place(messages, n, m); }
  void PutFile(const std::string& name, const std::string& bytes) { files[name] = bytes; }

  // Every file of the game, by name.
  std::map<std::string, std::string> Files() const {
    std::map<std::string, std::string> out = files;
    if (!config.empty()) out[configName] = config;
    Lay(out, kEmpireFile, empires);
    Lay(out, kPlanetFile, planets);
    Lay(out, kSquadronFile, squadrons);
    Lay(out, kMessageFile, messages);
    if (date) out[kDateFile] = date->Encode();
    if (today) out.try_emplace(kTodayFile);
    if (yesterday) out.try_emplace(kYesterdayFile);
    return out;
  }
  void WriteTo(MemoryFs& fs) const {
    for (const auto& [name, bytes] : Files()) fs.AddFile(name, bytes);
  }
  void WriteTo(const std::string& dir) const {
    for (const auto& [name, bytes] : Files()) WriteFile(dir + "/" + name, bytes);
  }

 private:
  template <typename Record>
  static void Place(std::vector<Record>& records, long n, const Record& record) {
    if (records.size() < static_cast<size_t>(n)) records.resize(static_cast<size_t>(n));
    records[static_cast<size_t>(n - 1)] = record;
  }
  template <typename Record>
  static void Lay(std::map<std::string, std::string>& out, const std::string& name,
                  const std::vector<Record>& records) {
    if (records.empty()) return;
    std::string& bytes = out[name];
    for (size_t i = 0; i < records.size(); ++i) {
      const size_t at = i * Record::kLength;
      if (bytes.size() < at + Record::kLength) bytes.resize(at + Record::kLength, '\0');
      bytes.replace(at, Record::kLength, records[i].Encode());
    }
  }
};

inline GameBuilder GameBuilder::Small() {
  GameBuilder g;
  g.config = Config("4", "2");
  for (int n = 1; n <= 2; ++n) {
    Empire e = MakeEmpire(n == 1 ? "Ann" : "Bob", n == 1 ? "Red" : "Blue");
    e.rating = 1.5f;
    e.resource1 = 60;
    e.resource2 = 10;
    e.systemCount = 1;
    g.empires.push_back(e);
  }
  for (int s = 1; s <= 4; ++s) {
    Planet p;
    p.owner = static_cast<int16_t>(s <= 2 ? s : 0);
    p.population = 1000 * s;
    p.yield1 = 50;
    p.yield2 = 50;
    p.yieldFactor = 1;
    p.ships[1] = 3;
    g.planets.push_back(p);
  }
  g.squadrons.resize(60);
  g.files[kMessageFile] = "";
  g.date = GameDate{12, 3000, 0};
  g.today = true;
  g.yesterday = true;
  return g;
}

inline GameBuilder GameBuilder::Quiet() {
  GameBuilder g;
  g.configName = "vd.cfg";
  g.config = "Vorandia\r\nSysop\r\nBoard\r\nNotes\r\n1\r\n2\r\n2\r\n1\r\nbull.txt\r\nbull.ans\r\n";
  for (int e = 1; e <= 2; ++e) {
    Empire empire = MakeEmpire(e == 1 ? "Ann" : "Bob", e == 1 ? "Red Dawn" : "Blue Star");
    empire.lastPlayed = 1;
    empire.systemCount = 1;
    empire.rating = 1.5f;
    empire.preserved = static_cast<uint8_t>(0xE0 + e);
    g.empires.push_back(empire);
  }
  for (int s = 1; s <= 2; ++s) {
    Planet planet;
    for (size_t i = 0; i < planet.preserved.size(); ++i) {
      planet.preserved[i] = static_cast<char>(0x80 + i + s);
    }
    planet.owner = static_cast<int16_t>(s);
    planet.population = 1000;
    planet.yield1 = 50;
    planet.yield2 = 50;
    planet.yieldFactor = 1;
    g.planets.push_back(planet);
  }
  g.files[kSquadronFile] = "";
  g.files[kMessageFile] = "";
  g.date = GameDate{3, 100, 2};
  g.today = true;
  g.yesterday = true;
  return g;
}

// A run over a game built in memory, with a recording console and a scripted random source:
// put records and files in, Start() the run, call a phase, then look at the files as the
// run's commit leaves them.
class GameRun : public GameBuilder {
 public:
  explicit GameRun(float empires = 0, float systems = 0, std::string plainName = "",
                   std::string ansiName = "") {
    runConfig.numEmpires = empires;
    runConfig.numSystems = systems;
    runConfig.plainName = std::move(plainName);
    runConfig.ansiName = std::move(ansiName);
  }

  Run& Start() {
    WriteTo(fs);
    store_ = std::make_unique<GameStore>(fs, ".", nullptr);
    store_->Begin();
    RunRandom scripted(random);
    run_ = std::make_unique<Run>(runConfig, *store_, console, scripted);
    return *run_;
  }
  Run& run() { return *run_; }
  GameStore& store() { return *store_; }

  // Every file after the run's commit.
  const std::map<std::string, std::string>& Files() {
    if (!committed_) store_->Commit();
    committed_ = true;
    return fs.Files();
  }
  // A file's bytes after the commit; "(missing)" when it does not exist.
  std::string File(const std::string& name) {
    const auto& files = Files();
    const auto found = files.find(name);
    return found == files.end() ? "(missing)" : found->second;
  }
  Empire EmpireAfter(long n) { return Empire::Decode(Record(kEmpireFile, n, Empire::kLength)); }
  Message MessageAfter(long n) {
    return Message::Decode(Record(kMessageFile, n, Message::kLength));
  }

  vd::Config runConfig;  // the configuration the run sees
  MemoryFs fs;
  RecordingConsole console;
  ScriptedRandom random;

 private:
  std::string Record(const std::string& file, long n, int length) {
    const std::string bytes = File(file);
    const size_t at = static_cast<size_t>(n - 1) * static_cast<size_t>(length);
    return at < bytes.size() ? bytes.substr(at, static_cast<size_t>(length)) : std::string();
  }

  std::unique_ptr<GameStore> store_;
  std::unique_ptr<Run> run_;
  bool committed_ = false;
};

}  // namespace vd::test
