#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "game/config.h"
#include "game/records.h"
#include "game/run.h"
#include "game/store.h"
#include "platform/console.h"
#include "platform/memory_fs.h"
#include "platform/random.h"
#include "text/text_functions.h"

namespace vd::test {

// The standings phases never draw.
class UnusedRandom : public Random {
 public:
  float Next() override {
    ADD_FAILURE() << "a standings phase drew a random number";
    return 0;
  }
};

// A game directory in memory: put records and files in, Start() the run, call a phase, then
// look at the files as the run's commit leaves them.
class Galaxy {
 public:
  Galaxy(float empires, float systems, std::string plainName = "", std::string ansiName = "") {
    config.numEmpires = empires;
    config.numSystems = systems;
    config.plainName = std::move(plainName);
    config.ansiName = std::move(ansiName);
  }

  void Put(const std::string& file, long n, const std::string& record) {
    std::string& bytes = initial_[file];
    const size_t at = static_cast<size_t>(n - 1) * record.size();
    if (bytes.size() < at + record.size()) bytes.resize(at + record.size(), '\0');
    bytes.replace(at, record.size(), record);
  }
  void Put(long n, const Empire& e) { Put(kEmpireFile, n, e.Encode()); }
  void Put(long n, const Planet& p) { Put(kPlanetFile, n, p.Encode()); }
  void Put(long n, const Squadron& q) { Put(kSquadronFile, n, q.Encode()); }
  void Put(long n, const Message& m) { Put(kMessageFile, n, m.Encode()); }
  void PutFile(const std::string& name, const std::string& bytes) { initial_[name] = bytes; }

  Run& Start() {
    for (const auto& [name, bytes] : initial_) fs.AddFile(name, bytes);
    store_ = std::make_unique<GameStore>(fs, ".", nullptr);
    store_->Begin();
    run_ = std::make_unique<Run>(config, *store_, console, random_);
    return *run_;
  }
  Run& run() { return *run_; }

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

  Config config;
  MemoryFs fs;
  RecordingConsole console;

 private:
  std::string Record(const std::string& file, long n, int length) {
    const std::string bytes = File(file);
    const size_t at = static_cast<size_t>(n - 1) * static_cast<size_t>(length);
    return at < bytes.size() ? bytes.substr(at, static_cast<size_t>(length)) : std::string();
  }

  std::map<std::string, std::string> initial_;
  UnusedRandom random_;
  std::unique_ptr<GameStore> store_;
  std::unique_ptr<Run> run_;
  bool committed_ = false;
};

inline Empire MakeEmpire(const std::string& player, const std::string& name) {
  Empire e;
  StoreField(e.playerName, player);
  StoreField(e.empireName, name);
  return e;
}

inline Planet OwnedBy(int16_t owner) {
  Planet p;
  p.owner = owner;
  for (size_t i = 0; i < p.preserved.size(); ++i) p.preserved[i] = static_cast<char>('a' + i);
  return p;
}

inline Message MessageTo(int16_t from, int16_t to, const std::string& text) {
  Message m;
  m.from = from;
  m.to = to;
  StoreField(m.text, text);
  return m;
}

}  // namespace vd::test
