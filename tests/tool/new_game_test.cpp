#include "tool/new_game.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "game/config.h"
#include "game/records.h"
#include "support/test_support.h"
#include "text/text_functions.h"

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
  EXPECT_THROW(CreateGame(tmp / "new/game", files), std::runtime_error);
  EXPECT_FALSE(std::filesystem::exists(tmp / "new"));
}

}  // namespace
}  // namespace vd
