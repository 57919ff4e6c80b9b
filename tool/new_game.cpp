#include "tool/new_game.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <system_error>

#include "game/records.h"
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

std::string ConfigText(const NewGameOptions& options) {
  return Crlf({"Vorandia", "Sysop", "Vorandia BBS",
               "Galaxy of " + std::to_string(options.systems) + " systems, seed " +
                   std::to_string(options.seed),
               "1", std::to_string(options.systems), std::to_string(options.empires), "1",
               kPlainBulletin, kAnsiBulletin});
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

// The totals the monthly statistics keep, so the galaxy reads right before the first run.
void CountHoldings(Empire& e, const Planet& home, const std::vector<Squadron>& squadrons,
                   int player) {
  e.population = home.population;
  e.systemCount = 1;
  e.dailyAllowance = 10;
  for (size_t c = 1; c <= 6; ++c) e.ships[c] = home.ships[c];
  for (const Squadron& q : squadrons) {
    if (q.owner != player) continue;
    for (size_t c = 1; c <= 6; ++c) e.ships[c] = static_cast<int16_t>(e.ships[c] + q.ships[c]);
  }
  e.shortRangeCount = home.shortRange != 0 ? 1 : 0;
  e.midRangeCount = home.midRange != 0 ? 1 : 0;
  e.longRangeCount = home.longRange != 0 ? 1 : 0;
  e.assetTotal = home.assets;
}

template <typename Record>
std::string Concatenate(const std::vector<Record>& records) {
  std::string bytes;
  bytes.reserve(records.size() * Record::kLength);
  for (const Record& r : records) bytes += r.Encode();
  return bytes;
}

bool SameIgnoringCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

GameFiles MakeNewGame(const NewGameOptions& options) {
  std::mt19937 rng(options.seed);
  const int nameOffset = static_cast<int>(UniformInt(rng, 0, NameTableSize() - 1));
  const std::vector<int> homes = ChooseHomes(rng, options.systems, options.players);

  std::vector<Planet> planets(static_cast<size_t>(options.systems));
  std::vector<int> homeOf(static_cast<size_t>(options.systems) + 1, 0);
  for (size_t i = 0; i < homes.size(); ++i) homeOf[static_cast<size_t>(homes[i])] = int(i) + 1;
  for (int s = 1; s <= options.systems; ++s) {
    const int player = homeOf[static_cast<size_t>(s)];
    planets[static_cast<size_t>(s - 1)] = player > 0 ? HomeSystem(rng, player) : OpenSystem(rng);
  }

  const std::vector<Squadron> flying = MakeSquadrons(rng, options.systems, homes);
  std::vector<Squadron> slots(static_cast<size_t>(options.empires) * 30);
  std::copy(flying.begin(), flying.end(), slots.begin());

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
      CountHoldings(e, planets[static_cast<size_t>(homes[static_cast<size_t>(n - 1)] - 1)], flying,
                    n);
    } else {
      StoreField(e.playerName, "EMPTY");
      StoreField(e.empireName, "");
    }
  }

  GameDate date;
  date.month = kStartMonth;
  date.year = kStartYear;
  date.monthsRun = kStartMonthsRun;

  return {{kConfigFile, ConfigText(options)},
          {kEmpireFile, Concatenate(empires)},
          {kPlanetFile, Concatenate(planets)},
          {kSquadronFile, Concatenate(slots)},
          {kMessageFile, ""},
          {kDateFile, date.Encode()},
          {kTodayFile, ""},
          {kYesterdayFile, ""}};
}

const std::vector<std::string>& GameFileNames() {
  static const std::vector<std::string> names = {
      kConfigFile,  kEmpireFile, kPlanetFile,    kSquadronFile,  kDateFile,
      kMessageFile, kTodayFile,  kYesterdayFile, kPlainBulletin, kAnsiBulletin};
  return names;
}

void CreateGame(const std::string& dir, const GameFiles& files) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path root = fs::path(dir).lexically_normal();
  if (root.filename().empty() && root.has_parent_path()) root = root.parent_path();  // "x/"
  const fs::file_status status = fs::status(root, ec);
  if (fs::exists(status) && !fs::is_directory(status)) {
    throw std::runtime_error(dir + " exists and is not a directory");
  }
  if (fs::is_directory(status)) {
    for (const fs::directory_entry& entry : fs::directory_iterator(root, ec)) {
      const std::string name = entry.path().filename().string();
      for (const std::string& game : GameFileNames()) {
        if (SameIgnoringCase(name, game)) {
          throw std::runtime_error(dir + " already holds a game (" + name + "); nothing written");
        }
      }
    }
    if (ec) throw std::runtime_error("cannot read " + dir + ": " + ec.message());
  }

  // Directories to create, outermost first, so a failure can take them away again.
  std::vector<fs::path> missing;
  for (fs::path p = root; !p.empty() && !fs::exists(p, ec); p = p.parent_path()) {
    missing.insert(missing.begin(), p);
    if (p == p.parent_path()) break;
  }
  std::vector<fs::path> createdDirs;
  std::vector<fs::path> createdFiles;
  try {
    for (const fs::path& p : missing) {
      if (!fs::create_directory(p, ec) || ec) {
        throw std::runtime_error("cannot create directory " + p.string() + ": " + ec.message());
      }
      createdDirs.push_back(p);
    }
    for (const auto& [name, bytes] : files) {
      const fs::path path = root / name;
      std::ofstream out(path, std::ios::binary | std::ios::trunc);
      if (out) createdFiles.push_back(path);
      out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
      out.close();
      if (!out) throw std::runtime_error("cannot write " + path.string());
    }
  } catch (...) {
    std::error_code ignored;
    for (const fs::path& p : createdFiles) fs::remove(p, ignored);
    for (auto it = createdDirs.rbegin(); it != createdDirs.rend(); ++it) fs::remove(*it, ignored);
    throw;
  }
}

}  // namespace vd
