// SPDX-License-Identifier: MIT
// vdtool standings: the bulletin's ranking as a table, JSON and HTML, names kept inert.
#include <gtest/gtest.h>

#include <filesystem>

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

struct Slot {
  std::string player;
  std::string empire;
  int32_t score = 0;
};

// A game whose empire records are exactly these slots.
GameBuilder GameOf(const std::vector<Slot>& slots) {
  GameBuilder g = GameBuilder::Small();
  g.config = GameBuilder::Config("4", std::to_string(slots.size()));
  g.empires.clear();
  for (const Slot& slot : slots) {
    Empire e;
    StoreField(e.playerName, slot.player);
    StoreField(e.empireName, slot.empire);
    e.score = slot.score;
    e.systemCount = static_cast<int16_t>(slot.score % 7);
    g.empires.push_back(e);
  }
  g.date = {.month = 3, .year = 3002, .monthsRun = 15};
  return g;
}

std::vector<double> Numbers(const nlohmann::json& rows, const char* field) {
  std::vector<double> numbers;
  for (const nlohmann::json& row : rows) numbers.push_back(row.at(field).get<double>());
  return numbers;
}

bool ValidUtf8(const std::string& s) {
  for (size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    const size_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > s.size()) return false;
    for (size_t k = 1; k < n; ++k) {
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    }
    i += n;
  }
  return true;
}

TEST(Standings, RankLikeTheBulletin) {
  auto live = [](int32_t score) { return Slot{"P", "E", score}; };
  struct Case {
    std::string name;
    std::vector<Slot> slots;
    bool all;
    std::vector<double> order;  // empire numbers, first place first
  };
  std::vector<Slot> twelve;
  for (int32_t s : {5, 9, 1, 12, 7, 3, 11, 2, 10, 4, 8, 6}) twelve.push_back(live(s));
  const std::vector<Case> cases = {
      {"equal scores: the exchange moves the first behind the second",
       {live(5), live(5), live(7)},
       false,
       {3, 2, 1}},
      {"twelve: the top ten", twelve, false, {4, 7, 9, 2, 11, 5, 12, 1, 10, 6}},
      {"twelve, all", twelve, true, {4, 7, 9, 2, 11, 5, 12, 1, 10, 6, 8, 3}},
      {"free and eliminated slots never rank, other spellings do",
       {{"EMPTY  ", "x", 900},
        {"Eliminated", "y", 800},
        {"eliminated", "z", 1},
        {"EMPTYX", "w", 2},
        {"P", "v", -5}},
       false,
       {4, 3, 5}},
      {"no live empire", {{"EMPTY  ", "x", 1}}, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    GameOf(c.slots).WriteTo(dir.Path());
    std::vector<std::string> args = {"standings", dir.Path(), "--json"};
    if (c.all) args.push_back("--all");
    const auto result = Tool(args);
    ASSERT_EQ(result.status, 0) << result.err;
    const nlohmann::json json = ParseJson(result.out);
    EXPECT_EQ(Numbers(json.at("standings"), "number"), c.order);
    std::vector<double> ranks;
    for (size_t i = 1; i <= c.order.size(); ++i) ranks.push_back(double(i));
    EXPECT_EQ(Numbers(json.at("standings"), "rank"), ranks);
  }
}

// After a real month, the JSON lists the empires the plain bulletin lists, in its order.
TEST(Standings, AgreeWithTheBulletinVdnightWrites) {
  TempDir tmp;
  CreateGame(tmp / "game", MakeNewGame({.systems = 40, .empires = 14, .players = 13, .seed = 8}));
  ASSERT_EQ(test::RunProgram(VDNIGHT_PATH, {"vorandia.cfg"}, tmp / "game").status, 0);
  const std::string bulletin = test::ReadFile(tmp / "game/vdbull.txt");
  std::vector<double> listed;
  std::vector<double> scores;
  size_t at = bulletin.find("~\r\n") + 3;
  for (size_t end; (end = bulletin.find("\r\n", at)) != std::string::npos && end - at == 61;
       at = end + 2) {
    listed.push_back(std::stod(bulletin.substr(at + 18, 3)));
    scores.push_back(std::stod(bulletin.substr(at + 51, 10)));
  }
  ASSERT_EQ(listed.size(), 10u);
  const nlohmann::json json = ParseJson(Tool({"standings", tmp / "game", "--json"}).out);
  EXPECT_EQ(Numbers(json.at("standings"), "number"), listed);
  EXPECT_EQ(Numbers(json.at("standings"), "score"), scores);
  EXPECT_EQ(json.at("liveEmpires").get<double>(), 13);
  EXPECT_EQ(json.at("date").at("monthName").get<std::string>(), "January");
  EXPECT_EQ(
      ParseJson(Tool({"standings", tmp / "game", "--json", "--all"}).out).at("standings").size(),
      13u);
}

TEST(Standings, HostileNamesStayInert) {
  struct Name {
    std::string stored;
    std::string json;  // the name as the JSON string reads back
    std::string html;  // the name cell's content in the page
  };
  const std::vector<Name> names = {
      {"<script>alert(1)</script>", "<script>alert(1)</script>",
       "&lt;script&gt;alert(1)&lt;/script&gt;"},
      {"A&B \"q\" \\ 'x'", "A&B \"q\" \\ 'x'", "A&amp;B &quot;q&quot; \\ &#39;x&#39;"},
      {"\x01\x1b[31mRed\x1a\r\n", "  [31mRed", "  [31mRed"},
      {"\xC9\xCD\xBB \xB0\xDB\x8E", "\u2554\u2550\u2557 \u2591\u2588\u00C4",
       "\u2554\u2550\u2557 \u2591\u2588\u00C4"},
      {std::string("ab\0cd", 5), std::string("ab\0cd", 5), "ab cd"},
      {"x\x7Fy", "x\x7Fy", "x&#xFFFD;y"},
      {"</td></tr><tr><td>", "</td></tr><tr><td>", "&lt;/td&gt;&lt;/tr&gt;&lt;tr&gt;&lt;td&gt;"},
  };
  std::vector<Slot> slots;
  int32_t score = 1000;
  for (const Name& n : names) slots.push_back({n.stored, n.stored, score--});
  TempDir dir;
  GameOf(slots).WriteTo(dir.Path());

  const auto json = Tool({"standings", dir.Path(), "--json"});
  ASSERT_EQ(json.status, 0) << json.err;
  EXPECT_TRUE(ValidUtf8(json.out));
  const nlohmann::json rows = ParseJson(json.out).at("standings");
  ASSERT_EQ(rows.size(), names.size());

  const auto html = Tool({"standings", dir.Path(), "--html"});
  ASSERT_EQ(html.status, 0) << html.err;
  EXPECT_TRUE(ValidUtf8(html.out));
  for (size_t i = 0; i < names.size(); ++i) {
    SCOPED_TRACE("name " + std::to_string(i + 1));
    EXPECT_EQ(rows.at(i).at("empire").get<std::string>(), names[i].json);
    EXPECT_EQ(rows.at(i).at("player").get<std::string>(), names[i].json);
    EXPECT_NE(html.out.find("<td class=\"name\">" + names[i].html + "</td><td class=\"player\">" +
                            names[i].html + "</td>"),
              std::string::npos);
  }
  // Every tag of the page is one of its own: seven rows of six cells, nothing more.
  size_t tags = 0;
  for (size_t at = html.out.find('<'); at != std::string::npos; at = html.out.find('<', at + 1)) {
    ++tags;
  }
  const size_t expected = 1 /*doctype*/ + 2 * 5 /*html head title style body*/ + 2 /*meta*/ +
                          2 /*section*/ + 2 * 2 /*h1 p*/ + 2 * 3 /*table thead tbody*/ +
                          2 /*header tr*/ + 2 * 6 /*th*/ + names.size() * (2 + 2 * 6);
  EXPECT_EQ(tags, expected);
  EXPECT_EQ(html.out.find("<script"), std::string::npos);
  EXPECT_EQ(html.out.find('\0'), std::string::npos);
  EXPECT_EQ(html.out.find("src="), std::string::npos);
  EXPECT_EQ(html.out.find("href="), std::string::npos);
}

TEST(Standings, TableIsExact) {
  TempDir dir;
  GameOf({{"Ann", "Red", 30},
          {"EMPTY  ", "", 0},
          {"Bob",
           "Bl\x81"
           "e",
           45}})
      .WriteTo(dir.Path());
  const auto result = Tool({"standings", dir.Path()});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out,
            "Standings, March 3002: 2 of 2 live empires\n"
            "Rank  #  Empire  Player  Systems  Score\n"
            "   1  3  Bl\u00FCe    Bob           3     45\n"
            "   2  1  Red     Ann           2     30\n");
}

TEST(Standings, PageHasTheGameAndDateAsHeading) {
  TempDir dir;
  GameOf({{"Ann", "Red", 30}}).WriteTo(dir.Path());
  const std::string page = Tool({"standings", dir.Path(), "--html"}).out;
  EXPECT_EQ(page.rfind("<!DOCTYPE html>\n", 0), 0u);
  EXPECT_NE(page.find("<title>Vorandia standings, March 3002</title>"), std::string::npos);
  EXPECT_NE(page.find("<h1>Vorandia</h1>\n<p class=\"date\">Standings, March 3002</p>"),
            std::string::npos);
  EXPECT_NE(page.find("<meta charset=\"utf-8\">"), std::string::npos);
}

// One vocabulary: an empire is the same fields under the same names in show, standings and
// the rehearsal.
TEST(Standings, JsonNamesTheEmpiresFieldsAsShowAndRehearseDo) {
  TempDir dir;
  GameOf({{"Ann", "Red", 30}, {"Bob", "Blue", 45}}).WriteTo(dir.Path());
  const nlohmann::json shown =
      ParseJson(Tool({"show", dir.Path(), "empires", "--json"}).out).at("empires");
  const nlohmann::json ranked =
      ParseJson(Tool({"standings", dir.Path(), "--json"}).out).at("standings");
  const nlohmann::json rehearsed =
      ParseJson(Tool({"rehearse", dir.Path(), "--seed", "1", "--json"}).out).at("empires");
  ASSERT_EQ(ranked.size(), 2u);
  for (const nlohmann::json& row : ranked) {
    const nlohmann::json& empire = shown.at(row.at("number").get<size_t>() - 1);
    SCOPED_TRACE(empire.at("empire").get<std::string>());
    for (const char* field : {"number", "systems", "score"}) {
      EXPECT_EQ(row.at(field).get<double>(), empire.at(field).get<double>()) << field;
    }
    for (const char* field : {"player", "empire"}) {
      EXPECT_EQ(row.at(field).get<std::string>(), empire.at(field).get<std::string>()) << field;
      EXPECT_FALSE(row.at(field).get<std::string>().empty()) << field;
    }
  }
  EXPECT_EQ(rehearsed.at(0).at("number").get<double>(), 1);
  EXPECT_EQ(rehearsed.at(0).at("empire").get<std::string>(), "Red");
  EXPECT_EQ(rehearsed.at(0).at("before").at("systems").get<double>(),
            shown.at(0).at("systems").get<double>());
}

TEST(Standings, Usage) {
  TempDir dir;
  for (const std::vector<std::string>& args : {std::vector<std::string>{"standings"},
                                               {"standings", "a", "b", "c"},
                                               {"standings", "a", "--json", "--html"},
                                               {"standings", "a", "--top=3"}}) {
    EXPECT_EQ(Tool(args).status, 2) << args.back();
  }
  EXPECT_EQ(Tool({"standings", dir / "none"}).status, 1);
}

}  // namespace
}  // namespace vd
