// SPDX-License-Identifier: MIT
// Tests of vdtool new.
#include "tool/new_game.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "game/config.h"
#include "game/records.h"
#include "platform/fs_wrapper.h"
#include "platform/memory_fs.h"
#include "support/test_support.h"
#include "text/text_functions.h"
#include "tool/arguments.h"
#include "tool/tool_run.h"

namespace vd {
namespace {

using test::Snapshot;
using test::TempDir;

std::string FileOf(const GameFiles& files, const std::string& name) {
  for (const auto& [n, bytes] : files) {
    if (n == name) return bytes;
  }
  ADD_FAILURE() << "no file " << name;
  return {};
}

template <typename Record>
std::vector<Record> Records(const std::string& bytes) {
  EXPECT_EQ(bytes.size() % Record::kLength, 0u);
  std::vector<Record> records;
  for (size_t at = 0; at < bytes.size(); at += Record::kLength) {
    records.push_back(Record::Decode(bytes.substr(at, Record::kLength)));
  }
  return records;
}

TEST(NewGame, ConfigurationIsTenCrLfLinesThatVdnightReads) {
  const GameFiles files = MakeNewGame({.systems = 60, .empires = 10, .players = 5, .seed = 42});
  EXPECT_EQ(
      FileOf(files, "vorandia.cfg"),
      "Vorandia\r\nSysop\r\nVorandia BBS\r\nGalaxy of 60 systems, seed 42\r\n1\r\n60\r\n10\r\n"
      "1\r\nvdbull.txt\r\nvdbull.ans\r\n");
  const Config config = ParseConfig(FileOf(files, "vorandia.cfg"));
  EXPECT_EQ(config.numSystems, 60);
  EXPECT_EQ(config.numEmpires, 10);
  EXPECT_EQ(config.colourSwitch, 1);
  EXPECT_EQ(config.plainName, "vdbull.txt");
  EXPECT_EQ(config.ansiName, "vdbull.ans");
}

TEST(NewGame, SameSeedSameBytesOtherSeedOtherGalaxy) {
  const NewGameOptions options{.systems = 40, .empires = 6, .players = 4, .seed = 7};
  EXPECT_EQ(MakeNewGame(options), MakeNewGame(options));
  NewGameOptions other = options;
  other.seed = 8;
  EXPECT_NE(FileOf(MakeNewGame(options), kPlanetFile), FileOf(MakeNewGame(other), kPlanetFile));
}

// The records of every size of galaxy hold together: players with one home each, free slots
// marked, squadrons bound for systems of the galaxy, some due in the first run and some later.
TEST(NewGame, RecordsAreAPlayableGalaxy) {
  const std::vector<NewGameOptions> cases = {
      {.systems = 60, .empires = 10, .players = 5, .seed = 1},
      {.systems = 1, .empires = 1, .players = 1, .seed = 2},
      {.systems = 5, .empires = 3, .players = 0, .seed = 3},
      {.systems = 300, .empires = 200, .players = 200, .seed = 4},
      {.systems = 32767, .empires = 1000, .players = 30, .seed = 5},
  };
  for (const NewGameOptions& o : cases) {
    SCOPED_TRACE(std::to_string(o.systems) + " systems, " + std::to_string(o.empires) +
                 " empires, " + std::to_string(o.players) + " players");
    const GameFiles files = MakeNewGame(o);
    const auto empires = Records<Empire>(FileOf(files, kEmpireFile));
    const auto planets = Records<Planet>(FileOf(files, kPlanetFile));
    const auto squadrons = Records<Squadron>(FileOf(files, kSquadronFile));
    const GameDate date = GameDate::Decode(FileOf(files, kDateFile));
    ASSERT_EQ(empires.size(), size_t(o.empires));
    ASSERT_EQ(planets.size(), size_t(o.systems));
    ASSERT_EQ(squadrons.size(), size_t(o.empires) * 30);
    EXPECT_EQ(FileOf(files, kDateFile).size(), 6u);
    EXPECT_EQ(date.month, 12);
    EXPECT_EQ(date.year, 3000);
    EXPECT_EQ(FileOf(files, kMessageFile), "");
    EXPECT_EQ(FileOf(files, kTodayFile), "");
    EXPECT_EQ(FileOf(files, kYesterdayFile), "");

    std::set<std::string> names;
    for (int n = 1; n <= o.empires; ++n) {
      const Empire& e = empires[size_t(n - 1)];
      EXPECT_EQ(e.resource1, 60);
      EXPECT_EQ(e.resource2, 10);
      EXPECT_EQ(e.rating, 1.5f);
      if (n <= o.players) {
        EXPECT_FALSE(IsFreeSlot(e.playerName));
        EXPECT_EQ(e.lastPlayed, date.monthsRun);
        EXPECT_TRUE(names.insert(FieldText(e.playerName)).second) << "player names repeat";
        EXPECT_NE(FieldText(e.empireName), std::string(25, ' '));
      } else {
        EXPECT_EQ(FieldText(e.playerName), "EMPTY" + std::string(27, ' '));
        EXPECT_EQ(FieldText(e.empireName), std::string(25, ' '));
      }
    }

    std::vector<int> homes(size_t(o.players) + 1, 0);
    for (const Planet& p : planets) {
      EXPECT_EQ(p.preserved, (std::array<char, 24>{}));
      ASSERT_GE(p.owner, 0);
      ASSERT_LE(p.owner, o.players);
      if (p.owner > 0) ++homes[size_t(p.owner)];
      EXPECT_GT(p.population, 0);
      EXPECT_GE(p.yield1, 0);
      EXPECT_EQ(p.yield1 + p.yield2, 100);
      EXPECT_GE(p.yieldFactor, 1);
      EXPECT_LE(p.yieldFactor, 4);
      for (size_t c = 1; c <= 6; ++c) EXPECT_GE(p.ships[c], 0);
    }
    for (int player = 1; player <= o.players; ++player) EXPECT_EQ(homes[size_t(player)], 1);

    int dueFirstRun = 0;
    int later = 0;
    for (const Squadron& q : squadrons) {
      if (q.owner == 0) {
        EXPECT_EQ(q.Encode(), std::string(20, '\0'));
        continue;
      }
      EXPECT_LE(q.owner, o.players);
      EXPECT_GE(q.destination, 1);
      EXPECT_LE(q.destination, o.systems);
      EXPECT_GT(q.speed, 0);
      EXPECT_GT(q.distance, 0);
      (q.distance <= q.speed ? dueFirstRun : later) += 1;
    }
    EXPECT_EQ(dueFirstRun, 2 * o.players);
    EXPECT_EQ(later, o.players);
  }
}

TEST(NewGame, WritesEveryFileIntoANewDirectory) {
  TempDir tmp;
  const GameFiles files = MakeNewGame({});
  CreateGame(tmp / "a/b/game", files);
  const auto written = Snapshot(tmp / "a/b/game");
  ASSERT_EQ(written.size(), files.size());
  for (const auto& [name, bytes] : files) EXPECT_EQ(written.at(name), bytes) << name;
}

TEST(NewGame, UsesAnExistingDirectoryWithoutGameFiles) {
  TempDir tmp;
  test::WriteFile(tmp / "notes.txt", "mine");
  CreateGame(tmp.Path(), MakeNewGame({}));
  EXPECT_EQ(test::ReadFile(tmp / "notes.txt"), "mine");
  EXPECT_TRUE(test::FileExists(tmp / "Empire.vda"));
}

TEST(NewGame, RefusesADirectoryHoldingAGameFileInAnyLetterCase) {
  for (const std::string name : {"EMPIRE.VDA", "Vorandia.CFG", "today.vda", "VDBULL.TXT"}) {
    SCOPED_TRACE(name);
    TempDir tmp;
    test::WriteFile(tmp / name, "old");
    const auto before = Snapshot(tmp.Path());
    EXPECT_THROW(CreateGame(tmp.Path(), MakeNewGame({})), std::runtime_error);
    EXPECT_EQ(Snapshot(tmp.Path()), before);
  }
}

// The game files deleted to start over, the journal of an interrupted run left behind: the
// next vdnight would roll the old game's bytes onto the new galaxy.
TEST(NewGame, RefusesADirectoryHoldingAJournalInAnyLetterCase) {
  for (const std::string name : {"vdnight.journal", "VDNIGHT.JOURNAL"}) {
    SCOPED_TRACE(name);
    TempDir tmp;
    test::WriteFile(tmp / name, "an old game's bytes");
    const auto before = Snapshot(tmp.Path());
    const auto made = test::Tool({"new", tmp.Path()});
    EXPECT_EQ(made.status, 1);
    EXPECT_EQ(made.err, "vdtool: " + tmp.Path() + " holds " + name +
                            ", the journal of an interrupted vdnight of an earlier game; delete "
                            "it first; nothing written\n");
    EXPECT_EQ(Snapshot(tmp.Path()), before);
  }
}

TEST(NewGame, RefusesAFileInPlaceOfTheDirectory) {
  TempDir tmp;
  test::WriteFile(tmp / "game", "x");
  EXPECT_THROW(CreateGame(tmp / "game", MakeNewGame({})), std::runtime_error);
  EXPECT_EQ(test::ReadFile(tmp / "game"), "x");
}

TEST(NewGame, AFailedWriteLeavesNothingBehind) {
  TempDir tmp;
  GameFiles files = MakeNewGame({});
  files.push_back({"no/such/dir/file", "x"});  // cannot be written
  EXPECT_EQ(test::FailureText([&] { CreateGame(tmp / "new/game", files); }), "Path not found");
  EXPECT_FALSE(std::filesystem::exists(tmp / "new"));
}

// Today's galaxy, as the tool made it before it could fill one for timing, byte for byte.
TEST(NewGame, WithoutTheTimingOptionsTheGalaxyIsAsBefore) {
  const GameFiles files = MakeNewGame({.systems = 12, .empires = 4, .players = 3, .seed = 77});
  std::map<std::string, std::string> made(files.begin(), files.end());
  EXPECT_EQ(made, Snapshot(std::string(VD_FIXTURE_DIR) + "/new_game"));
  // The timing galaxies the benchmark has always used, as they were before they could scatter.
  for (const auto& [fleets, fixture] :
       {std::pair{Fleets::kQuiet, "/new_game_quiet"}, std::pair{Fleets::kBusy, "/new_game_busy"}}) {
    const GameFiles filled =
        MakeNewGame({.systems = 12, .empires = 5, .players = 4, .seed = 9, .fleets = fleets});
    const std::map<std::string, std::string> files(filled.begin(), filled.end());
    EXPECT_EQ(files, Snapshot(std::string(VD_FIXTURE_DIR) + fixture)) << fixture;
  }
}

struct FilledCase {
  int systems;
  int empires;
  int players;
  Fleets fleets;
};

// Every slot of every player flies to another player's home, due now (busy) or later
// (quiet); free empires have no squadrons; half of each player's message slots hold a message;
// the empires' ship totals count the squadrons; the systems are those of the plain galaxy.
TEST(NewGame, FilledGalaxiesFlyEverySlotOfEveryPlayer) {
  const FilledCase cases[] = {
      {12, 5, 4, Fleets::kBusy},
      {12, 5, 4, Fleets::kQuiet},
      {3, 3, 1, Fleets::kBusy},
      {2, 2, 2, Fleets::kQuiet},
      {32767, 32767, 32767, Fleets::kQuiet},
  };
  for (const FilledCase& c : cases) {
    const bool busy = c.fleets == Fleets::kBusy;
    SCOPED_TRACE(std::to_string(c.systems) + " systems, " + std::to_string(c.empires) +
                 " empires, " + std::to_string(c.players) + (busy ? " players, busy" : " quiet"));
    NewGameOptions options{
        .systems = c.systems, .empires = c.empires, .players = c.players, .seed = 9};
    const GameFiles plain = MakeNewGame(options);
    options.fleets = c.fleets;
    const GameFiles files = MakeNewGame(options);
    EXPECT_EQ(FileOf(files, kPlanetFile), FileOf(plain, kPlanetFile));
    const auto planets = Records<Planet>(FileOf(files, kPlanetFile));
    const auto squadrons = Records<Squadron>(FileOf(files, kSquadronFile));
    const auto messages = Records<Message>(FileOf(files, kMessageFile));
    const auto empires = Records<Empire>(FileOf(files, kEmpireFile));
    ASSERT_EQ(squadrons.size(), size_t(c.empires) * 30);
    ASSERT_EQ(messages.size(), size_t(c.empires) * 10);

    std::vector<std::array<int, 7>> ships(size_t(c.players) + 1);
    for (const Planet& p : planets) {
      for (size_t k = 1; k <= 6; ++k) ships[size_t(p.owner)][k] += p.ships[k];
    }
    for (size_t slot = 0; slot < squadrons.size(); ++slot) {
      const Squadron& q = squadrons[slot];
      const int owner = int(slot / 30) + 1;
      if (owner > c.players) {
        ASSERT_EQ(q.Encode(), std::string(20, '\0')) << "slot " << slot + 1;
        continue;
      }
      ASSERT_EQ(q.owner, owner) << "slot " << slot + 1;
      ASSERT_GE(q.destination, 1);
      ASSERT_LE(q.destination, c.systems);
      const int defender = planets[size_t(q.destination - 1)].owner;
      if (c.players > 1) {
        EXPECT_GT(defender, 0);
        EXPECT_NE(defender, owner);
      }
      EXPECT_GE(q.speed, 3);
      EXPECT_LE(q.speed, 8);
      EXPECT_GE(q.distance, 1);
      EXPECT_EQ(q.distance <= q.speed, busy) << "slot " << slot + 1;
      for (size_t k = 1; k <= 6; ++k) ships[size_t(owner)][k] += q.ships[k];
    }
    for (int n = 1; n <= c.players; ++n) {
      for (size_t k = 1; k <= 6; ++k) {
        ASSERT_EQ(empires[size_t(n - 1)].ships[k], ships[size_t(n)][k]) << "empire " << n;
      }
    }
    for (size_t slot = 0; slot < messages.size(); ++slot) {
      const int to = int(slot / 10) + 1;
      const Message& m = messages[slot];
      if (to > c.players || slot % 10 >= 5) {
        ASSERT_EQ(m.Encode(), std::string(84, '\0')) << "message slot " << slot + 1;
      } else {
        ASSERT_EQ(m.from, 0);
        ASSERT_EQ(m.to, to) << "message slot " << slot + 1;
        ASSERT_EQ(FieldText(m.text), "Your squadrons are under way." + std::string(51, ' '));
      }
    }
  }
}

// A scattered galaxy: each player's slots in flight or empty at random (about half in flight,
// in runs far shorter than a player's 30), a random five of each player's ten message slots
// taken, about half the systems that are no home owned by a random player; the empires' totals
// count whatever they own and fly; the same seed gives the same bytes.
TEST(NewGame, ScatteredGalaxiesLeaveTheirChangesAllOverTheFiles) {
  for (const Fleets fleets : {Fleets::kBusy, Fleets::kQuiet}) {
    const bool busy = fleets == Fleets::kBusy;
    SCOPED_TRACE(busy ? "busy" : "quiet");
    const NewGameOptions options{.systems = 4000,
                                 .empires = 1200,
                                 .players = 1000,
                                 .seed = 21,
                                 .fleets = fleets,
                                 .scatter = true};
    const GameFiles files = MakeNewGame(options);
    EXPECT_EQ(MakeNewGame(options), files);
    const auto planets = Records<Planet>(FileOf(files, kPlanetFile));
    const auto squadrons = Records<Squadron>(FileOf(files, kSquadronFile));
    const auto messages = Records<Message>(FileOf(files, kMessageFile));
    const auto empires = Records<Empire>(FileOf(files, kEmpireFile));
    ASSERT_EQ(squadrons.size(), 1200u * 30);
    ASSERT_EQ(messages.size(), 1200u * 10);

    std::vector<int> systems(1001);
    std::vector<std::array<int, 7>> ships(1001);
    size_t owned = 0;
    for (const Planet& p : planets) {
      ASSERT_GE(p.owner, 0);
      ASSERT_LE(p.owner, 1000);
      owned += p.owner > 0 ? 1 : 0;
      ++systems[size_t(p.owner)];
      for (size_t k = 1; k <= 6; ++k) ships[size_t(p.owner)][k] += p.ships[k];
    }
    // 1,000 homes and about half of the other 3,000 systems.
    EXPECT_GT(owned, 2350u);
    EXPECT_LT(owned, 2650u);
    size_t flying = 0;
    size_t runs = 0;
    for (size_t slot = 0; slot < squadrons.size(); ++slot) {
      const Squadron& q = squadrons[slot];
      const int owner = int(slot / 30) + 1;
      if (q.owner == 0) {
        ASSERT_EQ(q.Encode(), std::string(20, '\0')) << "slot " << slot + 1;
        continue;
      }
      ASSERT_LE(owner, 1000) << "slot " << slot + 1;
      ASSERT_EQ(q.owner, owner) << "slot " << slot + 1;
      ++flying;
      if (slot == 0 || squadrons[slot - 1].owner == 0) ++runs;
      ASSERT_GE(q.destination, 1);
      ASSERT_LE(q.destination, 4000);
      EXPECT_EQ(q.distance <= q.speed, busy) << "slot " << slot + 1;
      for (size_t k = 1; k <= 6; ++k) ships[size_t(owner)][k] += q.ships[k];
    }
    EXPECT_GT(flying, 14000u);
    EXPECT_LT(flying, 16000u);
    EXPECT_GT(runs, flying / 3);
    for (int n = 1; n <= 1000; ++n) {
      const Empire& e = empires[size_t(n - 1)];
      ASSERT_EQ(e.systemCount, systems[size_t(n)]) << "empire " << n;
      for (size_t k = 1; k <= 6; ++k) ASSERT_EQ(e.ships[k], ships[size_t(n)][k]) << "empire " << n;
    }
    size_t firstHalf = 0;
    for (size_t slot = 0; slot < messages.size(); ++slot) {
      const int to = int(slot / 10) + 1;
      if (to > 1000) {
        ASSERT_EQ(messages[slot].Encode(), std::string(84, '\0'));
        continue;
      }
      if (messages[slot].to == 0) continue;
      ASSERT_EQ(messages[slot].to, to) << "message slot " << slot + 1;
      firstHalf += slot % 10 < 5 ? 1 : 0;
    }
    for (int n = 1; n <= 1000; ++n) {
      int taken = 0;
      for (size_t k = 0; k < 10; ++k) taken += messages[size_t(n - 1) * 10 + k].to != 0 ? 1 : 0;
      ASSERT_EQ(taken, 5) << "empire " << n;
    }
    EXPECT_GT(firstHalf, 2000u);
    EXPECT_LT(firstHalf, 3000u);
  }
  EXPECT_THROW(ParseArguments({"new", "g", "--scatter"}), UsageError);
  EXPECT_TRUE(ParseArguments({"new", "g", "--fleets", "busy", "--scatter"}).game.scatter);
}

// A DOS door's directory: every name in upper case, the bulletins named so too, and nothing
// else different.
TEST(NewGame, DosNamesAreUpperCase) {
  NewGameOptions options{.systems = 12, .empires = 4, .players = 3, .seed = 77};
  const GameFiles plain = MakeNewGame(options);
  options.dosNames = true;
  const GameFiles files = MakeNewGame(options);
  EXPECT_EQ(ConfigFileName(options), "VORANDIA.CFG");
  std::vector<std::string> names;
  for (const auto& [name, bytes] : files) names.push_back(name);
  EXPECT_EQ(names,
            (std::vector<std::string>{"VORANDIA.CFG", "EMPIRE.VDA", "PLANET.VDA", "SQUADRON.VDA",
                                      "MESSAGE.VDA", "DATE.VDA", "TODAY.VDA", "YESTERDY.VDA"}));
  std::string config = FileOf(plain, kConfigFile);
  config.replace(config.find("vdbull.txt"), 10, "VDBULL.TXT");
  config.replace(config.find("vdbull.ans"), 10, "VDBULL.ANS");
  EXPECT_EQ(files[0].second, config);
  for (size_t i = 1; i < files.size(); ++i) EXPECT_EQ(files[i].second, plain[i].second);
}

TEST(NewGame, OptionsReachTheFormatsLimits) {
  const ToolCommand command =
      ParseArguments({"new", "g", "--systems", "32767", "--empires=32767", "--players", "32767",
                      "--fleets", "busy", "--dos-names"});
  EXPECT_EQ(command.game.systems, 32767);
  EXPECT_EQ(command.game.empires, 32767);
  EXPECT_EQ(command.game.players, 32767);
  EXPECT_EQ(command.game.fleets, Fleets::kBusy);
  EXPECT_TRUE(command.game.dosNames);
  EXPECT_EQ(ParseArguments({"new", "g", "--fleets=quiet"}).game.fleets, Fleets::kQuiet);
  const NewGameOptions defaults = ParseArguments({"new", "g"}).game;
  EXPECT_EQ(defaults.fleets, Fleets::kStarter);
  EXPECT_FALSE(defaults.dosNames);

  TempDir tmp;
  const auto made = test::Tool({"new", tmp / "g", "--seed", "3", "--dos-names"});
  ASSERT_EQ(made.status, 0) << made.err;
  EXPECT_EQ(made.out, "New galaxy in " + tmp / "g" +
                          ": 60 systems, 10 empire slots, 5 players, seed 3\n"
                          "Run a month with: cd " +
                          tmp / "g" + " && vdnight VORANDIA.CFG\n");
}

// vdnight on filled galaxies, in a DOS door's directory: a busy month fights every arrival
// and frees every slot; a quiet one fights nothing and only shortens the flights; no file
// appears beside the upper-case ones but the bulletins.
TEST(NewGame, VdnightResolvesAFilledMonth) {
  for (const auto& [fleets, scatter] :
       {std::pair{Fleets::kBusy, false}, std::pair{Fleets::kQuiet, false},
        std::pair{Fleets::kBusy, true}, std::pair{Fleets::kQuiet, true}}) {
    const bool busy = fleets == Fleets::kBusy;
    SCOPED_TRACE(std::string(busy ? "busy" : "quiet") + (scatter ? ", scattered" : ""));
    TempDir tmp;
    const NewGameOptions options{.systems = 30,
                                 .empires = 30,
                                 .players = 30,
                                 .seed = 4,
                                 .fleets = fleets,
                                 .scatter = scatter,
                                 .dosNames = true};
    CreateGame(tmp.Path(), MakeNewGame(options));
    const auto before = Snapshot(tmp.Path());
    const auto run = test::RunProgram(VDNIGHT_PATH, {"VORANDIA.CFG"}, tmp.Path());
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    const auto after = Snapshot(tmp.Path());
    std::set<std::string> names;
    for (const auto& [name, bytes] : after) names.insert(name);
    EXPECT_EQ(names, (std::set<std::string>{"DATE.VDA", "EMPIRE.VDA", "MESSAGE.VDA", "PLANET.VDA",
                                            "SQUADRON.VDA", "TODAY.VDA", "VDBULL.ANS", "VDBULL.TXT",
                                            "VORANDIA.CFG", "YESTERDY.VDA"}));

    const auto was = Records<Squadron>(before.at("SQUADRON.VDA"));
    const auto now = Records<Squadron>(after.at("SQUADRON.VDA"));
    ASSERT_EQ(now.size(), was.size());
    size_t flying = 0;
    for (size_t slot = 0; slot < now.size(); ++slot) {
      flying += was[slot].owner != 0 ? 1 : 0;
      Squadron moved = was[slot];
      moved.distance = static_cast<int16_t>(moved.distance - moved.speed);
      ASSERT_EQ(now[slot].Encode(), busy ? std::string(20, '\0') : moved.Encode())
          << "slot " << slot + 1;
    }
    size_t battles = 0;
    for (size_t at = run.out.find("Battle!"); at != std::string::npos;
         at = run.out.find("Battle!", at + 1)) {
      ++battles;
    }
    // Only an arrival at a system its own empire took earlier in the month is no battle.
    if (busy) {
      EXPECT_GT(battles, flying * 9 / 10);
    } else {
      EXPECT_EQ(battles, 0u);
    }
  }
}

// A file system that logs every call that changes or flushes something, and fails the n-th.
class LoggingFs : public FsWrapper {
 public:
  LoggingFs(Fs& inner, size_t failAt) : FsWrapper(inner), inner_(inner), failAt_(failAt) {}
  std::vector<std::string> log;

  void Write(const std::string& path, const std::string& bytes) override {
    Step("write " + path);
    inner_.Write(path, bytes);
  }
  void Append(const std::string& path, const std::string& bytes) override {
    Step("append " + path);
    inner_.Append(path, bytes);
  }
  void WriteAt(const std::string& path, uint64_t offset, std::string_view bytes) override {
    Step("write at " + path);
    inner_.WriteAt(path, offset, bytes);
  }
  void WriteAtEach(const std::string& path, const std::vector<Piece>& pieces) override {
    Step("write pieces " + path);
    inner_.WriteAtEach(path, pieces);
  }
  void Truncate(const std::string& path, uint64_t length) override {
    Step("truncate " + path);
    inner_.Truncate(path, length);
  }
  void Remove(const std::string& path) override {
    Step("remove " + path);
    inner_.Remove(path);
  }
  void Rename(const std::string& from, const std::string& to) override {
    Step("rename " + from);
    inner_.Rename(from, to);
  }
  void MakeDirectory(const std::string& dir) override {
    Step("mkdir " + dir);
    inner_.MakeDirectory(dir);
  }
  void RemoveDirectory(const std::string& dir) override {
    Step("rmdir " + dir);
    inner_.RemoveDirectory(dir);
  }
  void Sync(const std::string& path) override {
    Step("sync " + path);
    inner_.Sync(path);
  }

 private:
  void Step(const std::string& what) {
    log.push_back(what);
    if (log.size() == failAt_) Fail(FailureText::kDiskFull, what);
  }
  Fs& inner_;
  size_t failAt_;
};

const GameFiles kTwoFiles = {{"vorandia.cfg", "cfg"}, {"Empire.vda", "e"}};

// Each file reaches the disk before the next is written; then the names in the game
// directory, then each new directory's name in its parent.
TEST(NewGame, SyncsEachFileThenTheDirectories) {
  MemoryFs memory;
  memory.AddDirectory("bbs");
  LoggingFs fs(memory, 0);
  CreateGame(fs, "bbs/doors/game/", kTwoFiles);
  EXPECT_EQ(fs.log, (std::vector<std::string>{
                        "mkdir bbs/doors", "mkdir bbs/doors/game",
                        "write bbs/doors/game/vorandia.cfg", "sync bbs/doors/game/vorandia.cfg",
                        "write bbs/doors/game/Empire.vda", "sync bbs/doors/game/Empire.vda",
                        "sync bbs/doors/game", "sync bbs/doors", "sync bbs"}));
  EXPECT_EQ(memory.Files(),
            (std::map<std::string, std::string>{{"bbs/doors/game/vorandia.cfg", "cfg"},
                                                {"bbs/doors/game/Empire.vda", "e"}}));
}

// Whichever step fails, its failure is what the caller sees and nothing made is left.
TEST(NewGame, AFailureAtAnyStepLeavesNothingBehind) {
  for (size_t failAt = 1; failAt <= 9; ++failAt) {
    SCOPED_TRACE("step " + std::to_string(failAt));
    MemoryFs memory;
    memory.AddDirectory("bbs");
    memory.AddFile("bbs/notes.txt", "mine");
    LoggingFs fs(memory, failAt);
    EXPECT_EQ(test::FailureText([&] { CreateGame(fs, "bbs/doors/game", kTwoFiles); }), "Disk full");
    EXPECT_EQ(memory.Files(), (std::map<std::string, std::string>{{"bbs/notes.txt", "mine"}}));
    EXPECT_EQ(memory.Kind("bbs/doors"), EntryKind::kMissing);
    EXPECT_EQ(memory.Kind("bbs"), EntryKind::kDirectory);
  }
}

}  // namespace
}  // namespace vd
