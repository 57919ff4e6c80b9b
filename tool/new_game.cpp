// SPDX-License-Identifier: MIT
// vdtool new: a galaxy made from its options and seed, and written safely.
#include "tool/new_game.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <random>
#include <stdexcept>

#include "game/journal_scope.h"
#include "game/records.h"
#include "platform/failure.h"
#include "platform/paths.h"
#include "text/text_functions.h"
#include "tool/names.h"
#include "tool/uniform.h"

namespace vd {

namespace {

constexpr int16_t kStartMonth = 12;  // so the first run opens the year 3001
constexpr int16_t kStartYear = 3000;
constexpr int16_t kStartMonthsRun = 0;

// What a home system starts with: a garrison of every class but the largest.
constexpr std::array<int16_t, 7> kHomeShips = {0, 30, 15, 8, 4, 2, 0};

std::string Crlf(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// A file name as this game writes it: as given, or in upper case as on DOS.
std::string Named(const char* name, const NewGameOptions& options) {
  std::string text = name;
  if (options.dosNames) {
    for (char& c : text) {
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
  }
  return text;
}

std::string ConfigText(const NewGameOptions& options) {
  return Crlf({"Vorandia", "Sysop", "Vorandia BBS",
               "Galaxy of " + std::to_string(options.systems) + " systems, seed " +
                   std::to_string(options.seed),
               "1", std::to_string(options.systems), std::to_string(options.empires), "1",
               Named(kPlainBulletin, options), Named(kAnsiBulletin, options)});
}

int16_t Small(std::mt19937& rng, int lo, int hi) {
  return static_cast<int16_t>(UniformInt(rng, lo, hi));
}

// K distinct system numbers out of 1..N, by a partial shuffle.
std::vector<int> ChooseHomes(std::mt19937& rng, int systems, int players) {
  std::vector<int> all(static_cast<size_t>(systems));
  for (int s = 0; s < systems; ++s) all[static_cast<size_t>(s)] = s + 1;
  for (int i = 0; i < players; ++i) {
    const auto j = static_cast<size_t>(UniformInt(rng, i, systems - 1));
    std::swap(all[static_cast<size_t>(i)], all[j]);
  }
  all.resize(static_cast<size_t>(players));
  return all;
}

Planet HomeSystem(std::mt19937& rng, int player) {
  Planet p;
  p.owner = static_cast<int16_t>(player);
  p.population = static_cast<int32_t>(UniformInt(rng, 20000, 30000));
  p.growthRate = static_cast<int32_t>(UniformInt(rng, 0, 20));
  p.yield1 = 50;
  p.yield2 = 50;
  p.yieldFactor = 2;
  p.ships = kHomeShips;
  p.shortRange = 1;
  p.midRange = 1;
  p.longRange = 0;
  p.assets = 10;
  return p;
}

Planet OpenSystem(std::mt19937& rng) {
  Planet p;
  p.population = static_cast<int32_t>(UniformInt(rng, 1000, 20000));
  p.growthRate = static_cast<int32_t>(UniformInt(rng, -20, 40));
  p.yield1 = static_cast<float>(5 * UniformInt(rng, 2, 18));
  p.yield2 = 100 - p.yield1;
  p.yieldFactor = static_cast<float>(UniformInt(rng, 10, 40)) / 10.0f;
  p.ships = {0, Small(rng, 0, 12), Small(rng, 0, 6), Small(rng, 0, 3), Small(rng, 0, 1), 0, 0};
  p.assets = Small(rng, 0, 5);
  return p;
}

Squadron StrikeForce(std::mt19937& rng, int player, int destination) {
  Squadron q;
  q.owner = static_cast<int16_t>(player);
  q.destination = static_cast<int16_t>(destination);
  q.ships = {0, Small(rng, 8, 20), Small(rng, 4, 10), Small(rng, 1, 5), Small(rng, 0, 2), 0, 0};
  return q;
}

Squadron Reinforcement(std::mt19937& rng, int player, int destination) {
  Squadron q;
  q.owner = static_cast<int16_t>(player);
  q.destination = static_cast<int16_t>(destination);
  q.ships = {0, Small(rng, 2, 6), Small(rng, 1, 3), 0, 0, 0, 0};
  return q;
}

// A squadron for a filled galaxy: from a quarter to twice a home garrison's strength, so some
// battles capture the system and others are repelled.
Squadron Armada(std::mt19937& rng, int player, int destination) {
  Squadron q;
  q.owner = static_cast<int16_t>(player);
  q.destination = static_cast<int16_t>(destination);
  q.ships = {0,
             Small(rng, 8, 60),
             Small(rng, 4, 30),
             Small(rng, 2, 16),
             Small(rng, 1, 8),
             Small(rng, 0, 4),
             0};
  return q;
}

// A system other than `home` (the home itself in a galaxy of one system).
int Elsewhere(std::mt19937& rng, int systems, int home) {
  if (systems < 2) return home;
  const int pick = static_cast<int>(UniformInt(rng, 1, systems - 1));
  return pick >= home ? pick + 1 : pick;
}

// Each player has a strike force and a reinforcement that both arrive in the first run, and a
// second strike force that arrives in the second or third.
std::vector<Squadron> MakeSquadrons(std::mt19937& rng, int systems, const std::vector<int>& homes) {
  std::vector<Squadron> squadrons;
  for (size_t i = 0; i < homes.size(); ++i) {
    const int player = static_cast<int>(i) + 1;
    const int home = homes[i];
    Squadron strike = StrikeForce(rng, player, Elsewhere(rng, systems, home));
    strike.speed = Small(rng, 3, 8);
    strike.distance = Small(rng, 1, strike.speed);
    squadrons.push_back(strike);

    Squadron help = Reinforcement(rng, player, home);
    help.speed = Small(rng, 2, 5);
    help.distance = help.speed;
    squadrons.push_back(help);

    Squadron later = StrikeForce(rng, player, Elsewhere(rng, systems, home));
    later.speed = Small(rng, 3, 6);
    later.distance = static_cast<int16_t>(later.speed + UniformInt(rng, 1, 2 * later.speed));
    squadrons.push_back(later);
  }
  return squadrons;
}

// A galaxy filled for timing: the kSquadronsPerEmpire slots of every player in flight (with
// `scatter`, each with probability 1/2), each to the home system of another player (any other
// system when there is no other player), all due in the first run or none of them.
std::vector<Squadron> MakeFleets(std::mt19937& rng, int empires, int systems,
                                 const std::vector<int>& homes, bool due, bool scatter) {
  std::vector<Squadron> slots(static_cast<size_t>(empires) * kSquadronsPerEmpire);
  const int players = static_cast<int>(homes.size());
  for (int i = 0; i < players; ++i) {
    const int home = homes[static_cast<size_t>(i)];
    for (int k = 0; k < kSquadronsPerEmpire; ++k) {
      if (scatter && UniformInt(rng, 0, 1) == 0) continue;
      int target = Elsewhere(rng, systems, home);
      if (players > 1) {
        const int other = static_cast<int>(UniformInt(rng, 0, players - 2));
        target = homes[static_cast<size_t>(other >= i ? other + 1 : other)];
      }
      Squadron q = Armada(rng, i + 1, target);
      q.speed = Small(rng, 3, 8);
      q.distance = due ? Small(rng, 1, q.speed) : Small(rng, q.speed + 1, 3 * q.speed);
      slots[static_cast<size_t>(i * kSquadronsPerEmpire + k)] = q;
    }
  }
  return slots;
}

// A full Message.Vda: half of each player's slots hold a message from the game (the first half,
// or with `scatter` a random half), the rest are free.
std::vector<Message> MakeMessages(std::mt19937& rng, int empires, int players, bool scatter) {
  std::vector<Message> slots(static_cast<size_t>(empires) * kMessagesPerEmpire);
  for (int player = 1; player <= players; ++player) {
    std::array<int, kMessagesPerEmpire> order{};
    for (int k = 0; k < kMessagesPerEmpire; ++k) order[static_cast<size_t>(k)] = k;
    for (int k = 0; scatter && k < kMessagesPerEmpire / 2; ++k) {
      const auto j = static_cast<size_t>(UniformInt(rng, k, kMessagesPerEmpire - 1));
      std::swap(order[static_cast<size_t>(k)], order[j]);
    }
    for (int k = 0; k < kMessagesPerEmpire / 2; ++k) {
      const int slot = (player - 1) * kMessagesPerEmpire + order[static_cast<size_t>(k)];
      Message& m = slots[static_cast<size_t>(slot)];
      m.to = static_cast<int16_t>(player);
      StoreField(m.text, "Your squadrons are under way.");
    }
  }
  return slots;
}

// Each player's ships in flight, per class.
std::vector<std::array<int16_t, 7>> ShipsInFlight(const std::vector<Squadron>& squadrons,
                                                  int players) {
  std::vector<std::array<int16_t, 7>> ships(static_cast<size_t>(players) + 1);
  for (const Squadron& q : squadrons) {
    if (q.owner < 1 || q.owner > players) continue;
    std::array<int16_t, 7>& sum = ships[static_cast<size_t>(q.owner)];
    for (size_t c = 1; c <= 6; ++c) sum[c] = static_cast<int16_t>(sum[c] + q.ships[c]);
  }
  return ships;
}

// The totals the monthly statistics keep, so the galaxy reads right before the first run:
// what the player's systems hold, and its ships in flight.
void CountHoldings(Empire& e, const std::vector<const Planet*>& owned,
                   const std::array<int16_t, 7>& inFlight) {
  int64_t population = 0;
  std::array<int, 7> ships{};
  int shortRange = 0;
  int midRange = 0;
  int longRange = 0;
  int assets = 0;
  for (const Planet* p : owned) {
    population += p->population;
    for (size_t c = 1; c <= 6; ++c) ships[c] += p->ships[c];
    shortRange += p->shortRange != 0 ? 1 : 0;
    midRange += p->midRange != 0 ? 1 : 0;
    longRange += p->longRange != 0 ? 1 : 0;
    assets += p->assets;
  }
  e.population = static_cast<int32_t>(population);
  e.systemCount = static_cast<int16_t>(owned.size());
  e.dailyAllowance = 10;
  for (size_t c = 1; c <= 6; ++c) e.ships[c] = static_cast<int16_t>(ships[c] + inFlight[c]);
  e.shortRangeCount = static_cast<int16_t>(shortRange);
  e.midRangeCount = static_cast<int16_t>(midRange);
  e.longRangeCount = static_cast<int16_t>(longRange);
  e.assetTotal = static_cast<int16_t>(assets);
}

template <typename Record>
std::string Concatenate(const std::vector<Record>& records) {
  std::string bytes;
  bytes.reserve(records.size() * Record::kLength);
  for (const Record& r : records) bytes += r.Encode();
  return bytes;
}

std::string Join(const std::string& dir, const std::string& name) {
  return dir == "/" ? "/" + name : dir + "/" + name;
}

// The directory as written, in its lexical form only ("a/./b/" is "a/b"): every look at the
// disk goes through the Fs.
std::string GameRoot(const std::string& dir) {
  std::string root = std::filesystem::path(dir).lexically_normal().string();
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  return root.empty() ? std::string(".") : root;
}

// Refuses what cannot become the game directory: a file, or a directory with a game in it.
void RequireNoGame(Fs& fs, const std::string& dir, const std::string& shown) {
  const EntryKind kind = fs.Kind(dir);
  if (kind == EntryKind::kFile) throw std::runtime_error(shown + " exists and is not a directory");
  if (kind != EntryKind::kDirectory) return;
  for (const std::string& name : fs.List(dir)) {
    // The next vdnight would roll an old game's bytes back onto the new galaxy.
    if (SameIgnoringCase(name, kJournalFileName)) {
      throw std::runtime_error(shown + " holds " + name +
                               ", the journal of an interrupted vdnight of an earlier game; "
                               "delete it first; nothing written");
    }
    for (const std::string& game : GameFileNames()) {
      if (SameIgnoringCase(name, game)) {
        throw std::runtime_error(shown + " already holds a game (" + name + "); nothing written");
      }
    }
  }
}

// Takes away what a failed CreateGame made, newest first, as far as it can: the failure that
// stopped it is what the sysop must see, not a second one on the way out.
void Undo(Fs& fs, const std::vector<std::string>& files, const std::vector<std::string>& dirs) {
  for (auto it = files.rbegin(); it != files.rend(); ++it) {
    try {
      if (fs.Kind(*it) == EntryKind::kFile) fs.Remove(*it);
    } catch (const Failure&) {
    }
  }
  for (auto it = dirs.rbegin(); it != dirs.rend(); ++it) {
    try {
      fs.RemoveDirectory(*it);
    } catch (const Failure&) {
    }
  }
}

}  // namespace

std::string ConfigFileName(const NewGameOptions& options) { return Named(kConfigFile, options); }

GameFiles MakeNewGame(const NewGameOptions& options) {
  std::mt19937 rng(options.seed);
  const int nameOffset = static_cast<int>(UniformInt(rng, 0, NameTableSize() - 1));
  const std::vector<int> homes = ChooseHomes(rng, options.systems, options.players);

  std::vector<Planet> planets(static_cast<size_t>(options.systems));
  std::vector<int> homeOf(static_cast<size_t>(options.systems) + 1, 0);
  for (size_t i = 0; i < homes.size(); ++i) homeOf[static_cast<size_t>(homes[i])] = int(i) + 1;
  const bool scatter = options.scatter && options.fleets != Fleets::kStarter;
  for (int s = 1; s <= options.systems; ++s) {
    int player = homeOf[static_cast<size_t>(s)];
    if (player == 0 && scatter && options.players > 0 && UniformInt(rng, 0, 1) == 1) {
      player = static_cast<int>(UniformInt(rng, 1, options.players));
    }
    planets[static_cast<size_t>(s - 1)] = player > 0 ? HomeSystem(rng, player) : OpenSystem(rng);
  }
  std::vector<std::vector<const Planet*>> owned(static_cast<size_t>(options.players) + 1);
  for (const Planet& p : planets) {
    if (p.owner > 0) owned[static_cast<size_t>(p.owner)].push_back(&p);
  }

  std::vector<Squadron> slots;
  if (options.fleets == Fleets::kStarter) {
    const std::vector<Squadron> flying = MakeSquadrons(rng, options.systems, homes);
    slots.resize(static_cast<size_t>(options.empires) * kSquadronsPerEmpire);
    std::copy(flying.begin(), flying.end(), slots.begin());
  } else {
    slots = MakeFleets(rng, options.empires, options.systems, homes,
                       options.fleets == Fleets::kBusy, scatter);
  }
  const std::vector<std::array<int16_t, 7>> inFlight = ShipsInFlight(slots, options.players);

  std::vector<Empire> empires(static_cast<size_t>(options.empires));
  for (int n = 1; n <= options.empires; ++n) {
    Empire& e = empires[static_cast<size_t>(n - 1)];
    e.rating = 1.5f;
    e.resource1 = 60;
    e.resource2 = 10;
    if (n <= options.players) {
      e.lastPlayed = kStartMonthsRun;
      StoreField(e.playerName, PlayerNameFor(n, nameOffset));
      StoreField(e.empireName, EmpireNameFor(n, nameOffset));
      CountHoldings(e, owned[static_cast<size_t>(n)], inFlight[static_cast<size_t>(n)]);
    } else {
      StoreField(e.playerName, "EMPTY");
      StoreField(e.empireName, "");
    }
  }

  GameDate date;
  date.month = kStartMonth;
  date.year = kStartYear;
  date.monthsRun = kStartMonthsRun;

  const std::string messages =
      options.fleets == Fleets::kStarter
          ? std::string()
          : Concatenate(MakeMessages(rng, options.empires, options.players, scatter));

  return {{Named(kConfigFile, options), ConfigText(options)},
          {Named(kEmpireFile, options), Concatenate(empires)},
          {Named(kPlanetFile, options), Concatenate(planets)},
          {Named(kSquadronFile, options), Concatenate(slots)},
          {Named(kMessageFile, options), messages},
          {Named(kDateFile, options), date.Encode()},
          {Named(kTodayFile, options), ""},
          {Named(kYesterdayFile, options), ""}};
}

const std::vector<std::string>& GameFileNames() {
  static const std::vector<std::string> names = {
      kConfigFile,  kEmpireFile, kPlanetFile,    kSquadronFile,  kDateFile,
      kMessageFile, kTodayFile,  kYesterdayFile, kPlainBulletin, kAnsiBulletin};
  return names;
}

void CreateGame(Fs& fs, const std::string& dir, const GameFiles& files) {
  const std::string root = GameRoot(dir);
  RequireNoGame(fs, root, dir);

  // Directories to create, outermost first.
  std::vector<std::string> missing;
  for (std::string p = root; fs.Kind(p) == EntryKind::kMissing; p = DirectoryOf(p)) {
    missing.insert(missing.begin(), p);
    if (DirectoryOf(p) == p) break;
  }
  std::vector<std::string> createdDirs;
  std::vector<std::string> createdFiles;
  try {
    for (const std::string& p : missing) {
      fs.MakeDirectory(p);
      createdDirs.push_back(p);
    }
    for (const auto& [name, bytes] : files) {
      const std::string path = Join(root, name);
      createdFiles.push_back(path);  // before the write: a failed one may leave a part behind
      fs.Write(path, bytes);
      fs.Sync(path);
    }
    // The names of the files, then of each new directory, must reach the disk too.
    fs.Sync(root);
    for (auto it = createdDirs.rbegin(); it != createdDirs.rend(); ++it) {
      fs.Sync(DirectoryOf(*it));
    }
  } catch (...) {
    Undo(fs, createdFiles, createdDirs);
    throw;
  }
}

void CreateGame(const std::string& dir, const GameFiles& files) {
  const std::unique_ptr<Fs> fs = MakePosixFs();
  CreateGame(*fs, dir, files);
}

}  // namespace vd
