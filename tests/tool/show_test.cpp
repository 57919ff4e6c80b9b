// SPDX-License-Identifier: MIT
// Tests of vdtool show.
#include "tool/show.h"

#include <gtest/gtest.h>

#include <limits>

#include "support/game_builder.h"
#include "support/test_support.h"
#include "text/text_functions.h"
#include "tool/json_reader.h"
#include "tool/new_game.h"
#include "tool/tool_run.h"

namespace vd {
namespace {

using test::GameBuilder;
using test::ParseJson;
using test::TempDir;
using test::Tool;

template <typename Record>
std::vector<Record> Decoded(const GameFiles& files, const std::string& name) {
  for (const auto& [n, bytes] : files) {
    if (n != name) continue;
    std::vector<Record> records;
    for (size_t at = 0; at < bytes.size(); at += Record::kLength) {
      records.push_back(Record::Decode(bytes.substr(at, Record::kLength)));
    }
    return records;
  }
  return {};
}

std::string Trimmed(const std::string& field) {
  return field.substr(0, field.find_last_not_of(' ') + 1);
}

void ExpectShips(const nlohmann::json& json, const std::array<int16_t, 7>& ships) {
  ASSERT_EQ(json.size(), 6u);
  for (size_t c = 1; c <= 6; ++c)
    EXPECT_EQ(json.at(c - 1).get<double>(), ships[c]) << "class " << c;
}

class ShowNewGame : public ::testing::Test {
 protected:
  void SetUp() override {
    files_ = MakeNewGame({.systems = 25, .empires = 6, .players = 4, .seed = 99});
    CreateGame(dir_.Path(), files_);
  }
  nlohmann::json ShowJson(const std::string& section) {
    const auto result = Tool({"show", dir_.Path(), section, "--json"});
    EXPECT_EQ(result.status, 0) << result.err;
    return ParseJson(result.out);
  }
  TempDir dir_;
  GameFiles files_;
};

TEST_F(ShowNewGame, JsonGivesBackTheEmpiresAndDateWritten) {
  const auto result = Tool({"show", dir_.Path(), "--json"});
  ASSERT_EQ(result.status, 0) << result.err;
  const nlohmann::json json = ParseJson(result.out);
  EXPECT_FALSE(json.contains("systems"));
  EXPECT_EQ(json.at("counts").at("from").get<std::string>(), "configuration");
  EXPECT_EQ(json.at("date").at("month").get<double>(), 12);
  EXPECT_EQ(json.at("date").at("year").get<double>(), 3000);
  EXPECT_EQ(json.at("date").at("monthsRun").get<double>(), 0);

  const auto empires = Decoded<Empire>(files_, kEmpireFile);
  ASSERT_EQ(json.at("empires").size(), empires.size());
  for (size_t i = 0; i < empires.size(); ++i) {
    SCOPED_TRACE("empire " + std::to_string(i + 1));
    const nlohmann::json& j = json.at("empires").at(i);
    const Empire& e = empires[i];
    EXPECT_EQ(j.at("number").get<double>(), double(i + 1));
    EXPECT_EQ(j.at("status").get<std::string>(), i < 4 ? "active" : "free");
    EXPECT_EQ(j.at("player").get<std::string>(), Trimmed(FieldText(e.playerName)));
    EXPECT_EQ(j.at("empire").get<std::string>(), Trimmed(FieldText(e.empireName)));
    EXPECT_EQ(j.at("lastPlayed").get<double>(), e.lastPlayed);
    EXPECT_EQ(j.at("rating").get<double>(), e.rating);
    EXPECT_EQ(j.at("population").get<double>(), e.population);
    EXPECT_EQ(j.at("systems").get<double>(), e.systemCount);
    EXPECT_EQ(j.at("dailyAllowance").get<double>(), e.dailyAllowance);
    EXPECT_EQ(j.at("resource1").get<double>(), e.resource1);
    EXPECT_EQ(j.at("resource2").get<double>(), e.resource2);
    ExpectShips(j.at("ships"), e.ships);
    EXPECT_EQ(j.at("shortRangeCount").get<double>(), e.shortRangeCount);
    EXPECT_EQ(j.at("midRangeCount").get<double>(), e.midRangeCount);
    EXPECT_EQ(j.at("longRangeCount").get<double>(), e.longRangeCount);
    EXPECT_EQ(j.at("assetTotal").get<double>(), e.assetTotal);
    EXPECT_EQ(j.at("score").get<double>(), e.score);
  }
}

TEST_F(ShowNewGame, JsonGivesBackTheSystemsWritten) {
  const nlohmann::json json = ShowJson("systems");
  const auto planets = Decoded<Planet>(files_, kPlanetFile);
  ASSERT_EQ(json.at("systems").size(), planets.size());
  for (size_t i = 0; i < planets.size(); ++i) {
    SCOPED_TRACE("system " + std::to_string(i + 1));
    const nlohmann::json& j = json.at("systems").at(i);
    const Planet& p = planets[i];
    EXPECT_EQ(j.at("owner").get<double>(), p.owner);
    EXPECT_EQ(j.at("population").get<double>(), p.population);
    EXPECT_EQ(j.at("growthRate").get<double>(), p.growthRate);
    EXPECT_EQ(static_cast<float>(j.at("yield1").get<double>()), p.yield1);
    EXPECT_EQ(static_cast<float>(j.at("yield2").get<double>()), p.yield2);
    EXPECT_EQ(static_cast<float>(j.at("yieldFactor").get<double>()), p.yieldFactor);
    ExpectShips(j.at("ships"), p.ships);
    EXPECT_EQ(j.at("shortRange").get<double>(), p.shortRange);
    EXPECT_EQ(j.at("midRange").get<double>(), p.midRange);
    EXPECT_EQ(j.at("longRange").get<double>(), p.longRange);
    EXPECT_EQ(j.at("assets").get<double>(), p.assets);
    EXPECT_EQ(j.at("preserved").get<std::string>(), std::string(48, '0'));
  }
}

TEST_F(ShowNewGame, JsonGivesBackTheSquadronsInFlight) {
  const nlohmann::json json = ShowJson("squadrons");
  const auto slots = Decoded<Squadron>(files_, kSquadronFile);
  size_t next = 0;
  for (size_t i = 0; i < slots.size(); ++i) {
    if (slots[i].owner <= 0) continue;
    SCOPED_TRACE("slot " + std::to_string(i + 1));
    ASSERT_LT(next, json.at("squadrons").size());
    const nlohmann::json& j = json.at("squadrons").at(next++);
    const Squadron& q = slots[i];
    EXPECT_EQ(j.at("slot").get<double>(), double(i + 1));
    EXPECT_EQ(j.at("owner").get<double>(), q.owner);
    EXPECT_EQ(j.at("distance").get<double>(), q.distance);
    EXPECT_EQ(j.at("destination").get<double>(), q.destination);
    EXPECT_EQ(j.at("speed").get<double>(), q.speed);
    ExpectShips(j.at("ships"), q.ships);
  }
  EXPECT_EQ(next, 12u);
  EXPECT_EQ(json.at("squadrons").size(), next);
}

TEST(Show, StoredBytesReachTheTerminalSafely) {
  TempDir dir;
  GameBuilder g = GameBuilder::Small();
  // Names get the game's own safe-name rule (control bytes become blanks, trimmed at the end);
  // other stored texts show control bytes as '?'.
  StoreField(g.empires[0].playerName, "R\xC9\xCD\xBB\x1b[31m\"q\\");
  StoreField(g.empires[0].empireName,
             "Emp\x1a"
             "1\x0cX\x07\x08|@\x7f");
  StoreField(g.empires[1].playerName, std::string("Bo\0b", 4));
  StoreField(g.empires[1].empireName, "Blue\x07\x08");
  Message m;
  m.from = 0;
  m.to = 1;
  StoreField(m.text, "System # 3 \xB3 taken\x07");
  g.messages.push_back(m);
  g.WriteTo(dir.Path());

  // A NUL within a name is a blank, so the row keeps its columns.
  const auto table = Tool({"show", dir.Path(), "empires"});
  ASSERT_EQ(table.status, 0) << table.err;
  EXPECT_EQ(table.out,
            "Game in " + dir.Path() +
                "\n4 systems, 2 empires, 60 squadron slots, 20 message slots\n"
                "Counts from the configuration\n"
                "Empires:\n"
                "#  Status  Player        Empire       Last  Systems  Population  Score\n"
                "1  active  R╔═╗ [31m\"q\\  Emp 1 X  |@\x7f     0        1           0      0\n"
                "2  active  Bo b          Blue            0        1           0      0\n");
  const auto wide = Tool({"show", dir.Path(), "empires", "--wide"});
  EXPECT_EQ(
      wide.out.substr(wide.out.find("Empires:\n")),
      "Empires:\n"
      "#  Status  Player        Empire       Last  Systems  Population  Resource1  "
      "Resource2  Rating  Score  Ships F/D/L/H/B/A  S/M/L  Assets\n"
      "1  active  R╔═╗ [31m\"q\\  Emp 1 X  |@\x7f     0        1           0         60  "
      "       10     1.5      0        0/0/0/0/0/0  0/0/0       0\n"
      "2  active  Bo b          Blue            0        1           0         60         10     "
      "1.5      0        0/0/0/0/0/0  0/0/0       0\n");

  const auto json = Tool({"show", dir.Path(), "empires", "--json"});
  EXPECT_EQ(json.out.find('\x1b'), std::string::npos);
  const nlohmann::json empires = ParseJson(json.out).at("empires");
  EXPECT_EQ(empires.at(0).at("player").get<std::string>(), "R╔═╗ [31m\"q\\");
  EXPECT_EQ(empires.at(0).at("empire").get<std::string>(), "Emp 1 X  |@\x7f");
  EXPECT_EQ(empires.at(1).at("player").get<std::string>(), std::string("Bo\0b", 4));
  EXPECT_EQ(empires.at(1).at("empire").get<std::string>(), "Blue");

  const auto messages = Tool({"show", dir.Path(), "messages", "--json"});
  EXPECT_EQ(ParseJson(messages.out).at("messages").at(0).at("text").get<std::string>(),
            "System # 3 │ taken\x07");
  const auto messageTable = Tool({"show", dir.Path(), "messages"});
  EXPECT_NE(messageTable.out.find("game   1  System # 3 │ taken?\n"), std::string::npos)
      << messageTable.out;
}

// A real that is no number (the bytes of a NaN or an infinity in a record) is null, so the
// document stays JSON that any reader takes; its neighbours are untouched.
TEST(Show, JsonGivesNullForARealThatIsNoNumber) {
  TempDir dir;
  GameBuilder g = GameBuilder::Small();
  g.empires[0].rating = std::numeric_limits<float>::quiet_NaN();
  g.empires[0].resource1 = std::numeric_limits<float>::infinity();
  g.empires[1].resource2 = -std::numeric_limits<float>::infinity();
  g.planets[2].yieldFactor = std::numeric_limits<float>::quiet_NaN();
  g.WriteTo(dir.Path());

  const auto empires = Tool({"show", dir.Path(), "empires", "--json"});
  ASSERT_EQ(empires.status, 0) << empires.err;
  const nlohmann::json e = ParseJson(empires.out).at("empires");
  EXPECT_TRUE(e.at(0).at("rating").is_null());
  EXPECT_TRUE(e.at(0).at("resource1").is_null());
  EXPECT_EQ(e.at(0).at("resource2").get<double>(), 10);
  EXPECT_TRUE(e.at(1).at("resource2").is_null());
  EXPECT_EQ(e.at(1).at("rating").get<double>(), 1.5);

  const auto systems = Tool({"show", dir.Path(), "systems", "--json"});
  ASSERT_EQ(systems.status, 0) << systems.err;
  const nlohmann::json p = ParseJson(systems.out).at("systems");
  EXPECT_TRUE(p.at(2).at("yieldFactor").is_null());
  EXPECT_EQ(p.at(2).at("population").get<double>(), 3000);
  EXPECT_EQ(p.at(1).at("yieldFactor").get<double>(), 1);
}

TEST(Show, TablesOfSquadronsAndEmpires) {
  TempDir dir;
  GameBuilder g = GameBuilder::Small();
  g.squadrons[2] = {
      .owner = 1, .distance = 4, .destination = 3, .speed = 4, .ships = {0, 5, 1, 0, 0, 0, 0}};
  g.squadrons[40] = {
      .owner = 2, .distance = 10, .destination = 4, .speed = 3, .ships = {0, 12, 0, 0, 0, 0, 2}};
  g.squadrons[41] = {.owner = 2, .distance = 10, .destination = 1, .speed = 0, .ships = {}};
  StoreField(g.empires[1].playerName, "Eliminated");
  g.WriteTo(dir.Path());

  const auto squadrons = Tool({"show", dir.Path(), "squadrons"});
  EXPECT_EQ(squadrons.status, 0);
  EXPECT_EQ(squadrons.out,
            "Game in " + dir.Path() +
                "\n4 systems, 2 empires, 60 squadron slots, 20 message slots\n"
                "Counts from the configuration\n"
                "Squadrons: 3 in flight, 57 free slots\n"
                "Slot  Owner  Destination  Distance  Speed  Arrives    Ships F/D/L/H/B/A\n"
                "   3      1            3         4      4  next run         5/1/0/0/0/0\n"
                "  41      2            4        10      3  in 4 runs       12/0/0/0/0/2\n"
                "  42      2            1        10      0  never            0/0/0/0/0/0\n");

  const auto empires = Tool({"show", dir.Path()});
  EXPECT_EQ(empires.out,
            "Game in " + dir.Path() +
                "\n4 systems, 2 empires, 60 squadron slots, 20 message slots\n"
                "Counts from the configuration\n"
                "Date: month 12 (December), year 3000, months run 0\n"
                "Empires:\n"
                "#  Status      Player      Empire  Last  Systems  Population  Score\n"
                "1  active      Ann         Red        0        1           0      0\n"
                "2  eliminated  Eliminated  Blue       0        1           0      0\n");
  const auto wide = Tool({"show", dir.Path(), "--wide"});
  EXPECT_EQ(wide.out.substr(wide.out.find("Empires:\n")),
            "Empires:\n"
            "#  Status      Player      Empire  Last  Systems  Population  Resource1  "
            "Resource2  Rating  Score  Ships F/D/L/H/B/A  S/M/L  Assets\n"
            "1  active      Ann         Red        0        1           0         60         "
            "10     1.5      0        0/0/0/0/0/0  0/0/0       0\n"
            "2  eliminated  Eliminated  Blue       0        1           0         60         "
            "10     1.5      0        0/0/0/0/0/0  0/0/0       0\n");
}

TEST(Show, CountsComeFromTheConfigurationElseFromTheFileSizes) {
  struct Case {
    std::string config;
    size_t systems;
    std::string from;
  };
  const std::vector<Case> cases = {
      {"", 4, "file sizes"},
      {GameBuilder::Config("3", "2"), 3, "configuration"},
      {GameBuilder::Config("6", "2"), 6, "configuration"},  // records past the end read as zeros
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.config);
    TempDir dir;
    GameBuilder g = GameBuilder::Small();
    g.config = c.config;
    g.WriteTo(dir.Path());
    const nlohmann::json json = ParseJson(Tool({"show", dir.Path(), "systems", "--json"}).out);
    EXPECT_EQ(json.at("counts").at("from").get<std::string>(), c.from);
    ASSERT_EQ(json.at("systems").size(), c.systems);
    if (c.systems > 4) {
      EXPECT_EQ(json.at("systems").at(4).at("population").get<double>(), 0);
    }
  }
}

TEST(Show, ConfigOptionNamesTheConfiguration) {
  TempDir dir;
  GameBuilder g = GameBuilder::Small();
  g.config.clear();
  g.WriteTo(dir.Path());
  test::WriteFile(dir / "other.cfg", GameBuilder::Config("2", "1"));
  const nlohmann::json json =
      ParseJson(Tool({"show", dir.Path(), "empires", "--json", "--config", dir / "OTHER.CFG"}).out);
  EXPECT_EQ(json.at("counts").at("systems").get<double>(), 2);
  EXPECT_EQ(json.at("empires").size(), 1u);
}

TEST(Show, BadRequests) {
  TempDir dir;
  GameBuilder::Small().WriteTo(dir.Path());
  struct Case {
    std::vector<std::string> args;
    int status;
  };
  const std::vector<Case> cases = {
      {{"show"}, 2},
      {{"show", dir.Path(), "planets"}, 2},
      {{"show", dir.Path(), "empires", "systems"}, 2},
      {{"show", dir.Path(), "--colour"}, 2},
      {{"show", dir.Path(), "--config"}, 2},
      {{"show", dir / "missing"}, 1},
      {{"show", dir.Path(), "--config", dir / "missing.cfg"}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    const auto result = Tool(c.args);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err, "");
  }
}

}  // namespace
}  // namespace vd
