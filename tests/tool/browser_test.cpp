// SPDX-License-Identifier: MIT
// The standings page as a real browser reads it: headless Chromium's rendered DOM.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>

#include "support/game_builder.h"
#include "support/test_support.h"
#include "text/text_functions.h"
#include "tool/json_reader.h"
#include "tool/new_game.h"
#include "tool/tool_run.h"

namespace vd {
namespace {

using test::GameBuilder;
using test::TempDir;
using test::Tool;

std::string InstalledBrowser() {
  for (const char* path : {"/usr/bin/chromium", "/usr/bin/chromium-browser"}) {
    if (access(path, X_OK) == 0) return path;
  }
  return {};
}

// The elements of one kind in a piece of serialised DOM, by their inner text.
std::vector<std::string> Cells(const std::string& dom, const std::string& open,
                               const std::string& close) {
  std::vector<std::string> cells;
  for (size_t at = dom.find(open); at != std::string::npos; at = dom.find(open, at + 1)) {
    const size_t start = dom.find('>', at) + 1;
    cells.push_back(dom.substr(start, dom.find(close, start) - start));
  }
  return cells;
}

// A page laid out in a frame `width` pixels wide (a headless window is never narrower than
// 500 px), with `script` added before its end: as the frame's own document the script may tell
// its parent what it measured, in the parent's data-measured attribute, which the dumped DOM
// shows. `rendered` is false where chromium cannot run here; `figures` is what the script set.
struct Measured {
  bool rendered = false;
  std::string figures;
  std::string problem;
};

Measured MeasuredInFrame(const std::string& browser, const TempDir& dir, const std::string& page,
                         const std::string& script, int width) {
  std::string measuring = page;
  measuring.insert(measuring.rfind("</body>"), script);
  std::string quoted;
  for (const char c : measuring) {
    quoted += c == '&'   ? std::string("&amp;")
              : c == '"' ? std::string("&quot;")
                         : std::string(1, c);
  }
  test::WriteFile(dir / "frame.html",
                  "<!DOCTYPE html><html><body style=\"margin:0\"><iframe width=\"" +
                      std::to_string(width) + "\" height=\"900\" style=\"border:0\" srcdoc=\"" +
                      quoted + "\"></iframe></body></html>");
  std::vector<std::string> args = {"60",
                                   browser,
                                   "--headless",
                                   "--disable-gpu",
                                   "--no-first-run",
                                   "--user-data-dir=" + dir / "profile",
                                   "--window-size=1400,1000"};
  if (geteuid() == 0) args.push_back("--no-sandbox");
  args.push_back("--dump-dom");
  args.push_back("file://" + dir / "frame.html");
  const auto shown = test::RunProgram("/usr/bin/timeout", args, dir.Path());
  Measured measured;
  if (shown.status != 0 || shown.out.find("</html>") == std::string::npos) {
    measured.problem = "status " + std::to_string(shown.status) + ": " + shown.err.substr(0, 300);
    return measured;
  }
  measured.rendered = true;
  const size_t at = shown.out.find("data-measured=\"");
  if (at == std::string::npos) {
    measured.problem = "nothing measured: " + shown.out.substr(0, 2000);
    return measured;
  }
  measured.figures = shown.out.substr(at + 15, shown.out.find('"', at + 15) - at - 15);
  return measured;
}

// The host's chromium for each test, which is skipped where there is none to run.
class Browser : public ::testing::Test {
 protected:
  void SetUp() override {
#ifdef VD_PROGRAM_LAUNCHER
    GTEST_SKIP() << "cross-built: the host's browser is not run under the emulator";
#endif
    browser = InstalledBrowser();
    if (browser.empty()) GTEST_SKIP() << "no chromium installed (setup.sh installs it)";
  }

  std::string browser;
};

TEST_F(Browser, RendersTheStandingsRowsAndNoInjectedMarkup) {
  TempDir dir;
  GameBuilder g = GameBuilder::Small();
  StoreField(g.empires[0].empireName, "</td></tr><tr><td>x");
  StoreField(g.empires[1].empireName, "<script>alert(1)</script>");
  StoreField(g.empires[1].playerName, "A&B \"\\\xB0\xDB");
  g.empires[0].score = 10;
  g.empires[1].score = 20;
  g.WriteTo(dir.Path());
  const auto page = Tool({"standings", dir.Path(), "--html"});
  ASSERT_EQ(page.status, 0) << page.err;
  test::WriteFile(dir / "standings.html", page.out);

  std::vector<std::string> args = {"--headless", "--disable-gpu", "--no-first-run",
                                   "--user-data-dir=" + dir / "profile"};
  // The browser's sandbox refuses to start as root; the page is our own.
  if (geteuid() == 0) args.push_back("--no-sandbox");
  args.push_back("--dump-dom");
  args.push_back("file://" + dir / "standings.html");
  args.insert(args.begin(), {"60", browser});
  const auto shown = test::RunProgram("/usr/bin/timeout", args, dir.Path());
  if (shown.status != 0 || shown.out.find("</html>") == std::string::npos) {
    GTEST_SKIP() << "chromium could not render here (status " << shown.status
                 << "): " << shown.err.substr(0, 300);
  }
  const std::string& dom = shown.out;
  const size_t body = dom.find("<tbody>");
  ASSERT_NE(body, std::string::npos) << dom;
  const std::string rows = dom.substr(body, dom.find("</tbody>") - body);
  EXPECT_EQ(Cells(rows, "<tr", "</tr>").size(), 2u) << rows;
  EXPECT_EQ(Cells(rows, "<td", "</td>").size(), 12u) << rows;
  EXPECT_EQ(Cells(rows, "<td class=\"name\"", "</td>"),
            (std::vector<std::string>{"&lt;script&gt;alert(1)&lt;/script&gt;",
                                      "&lt;/td&gt;&lt;/tr&gt;&lt;tr&gt;&lt;td&gt;x"}));
  EXPECT_EQ(Cells(rows, "<td class=\"player\"", "</td>"),
            (std::vector<std::string>{"A&amp;B \"\\\u2591\u2588", "Ann"}));
  EXPECT_EQ(Cells(rows, "<td class=\"score\"", "</td>"), (std::vector<std::string>{"20", "10"}));
  EXPECT_EQ(dom.find("<script"), std::string::npos);
  EXPECT_NE(dom.find("<h1>Vorandia</h1>"), std::string::npos);
}

// Measures the page as laid out in its frame, into an attribute of the frame's parent that the
// dumped DOM shows: the frame's width, the cells whose text is clipped or that lie beyond the page,
// how far the chart reaches, its lines and its legend.
constexpr const char* kMeasure = R"(<script>
const page = document.documentElement;
let cut = 0;
for (const cell of document.querySelectorAll('th, td')) {
  const box = cell.getBoundingClientRect();
  if (cell.scrollWidth > cell.clientWidth + 1 || box.right > page.scrollWidth + 1) cut++;
}
const chart = document.querySelector('svg.chart').getBoundingClientRect();
parent.document.body.setAttribute('data-measured', [innerWidth, cut, Math.ceil(chart.right),
  document.querySelectorAll('svg.chart polyline').length,
  document.querySelectorAll('ol.legend li').length].join(' '));
</script>)";

TEST_F(Browser, TheChartHasALinePerListedEmpireAt360And1280Pixels) {
  TempDir dir;
  const std::string game = dir / "game";
  CreateGame(game, MakeNewGame({.systems = 40, .empires = 14, .players = 13, .seed = 8}));
  ASSERT_TRUE(test::NightsRecorded(game, 4));
  const auto page = Tool({"standings", game, "--html", "--history"});
  ASSERT_EQ(page.status, 0) << page.err;
  for (const int width : {360, 1280}) {
    SCOPED_TRACE(std::to_string(width) + " px");
    const Measured measured = MeasuredInFrame(browser, dir, page.out, kMeasure, width);
    if (!measured.rendered) GTEST_SKIP() << "chromium could not render here: " << measured.problem;
    ASSERT_FALSE(measured.figures.empty()) << measured.problem;
    std::istringstream figures(measured.figures);
    long window = 0, cut = -1, chartRight = 0, lines = 0, legend = 0;
    figures >> window >> cut >> chartRight >> lines >> legend;
    EXPECT_EQ(window, width);
    EXPECT_EQ(cut, 0) << "cells cut off";
    EXPECT_LE(chartRight, width) << "the chart is wider than the window";
    EXPECT_EQ(lines, 10);
    EXPECT_EQ(legend, 10);
  }
}

// The page as a phone, a tablet and a desktop show it: every column of every row on the screen,
// nothing cut and nothing to scroll sideways, with the longest names the records hold and
// scores of eight digits. A headless window is never narrower than 500 px, so the page is laid
// out in a frame of each width, and a script added for the test only reports what it measured
// to the frame's parent.
TEST_F(Browser, EveryColumnFitsFrom360To1280Pixels) {
  TempDir dir;
  const std::string game = dir / "game";
  CreateGame(game, MakeNewGame({.systems = 300, .empires = 40, .players = 30, .seed = 8}));
  std::string records = test::ReadFile(game + "/Empire.vda");
  for (size_t at = 0, n = 0; at + Empire::kLength <= records.size(); at += Empire::kLength, ++n) {
    Empire e = Empire::Decode(records.substr(at, Empire::kLength));
    if (IsFreeSlot(e.playerName)) continue;
    StoreField(e.playerName, "Player\x8E\x99\x9AWithALongNameNoBlank" + std::to_string(n % 10));
    StoreField(e.empireName, "The Empire of Far Reach " + std::to_string(n % 10));
    e.score = static_cast<int32_t>(99999999 - n);
    records.replace(at, Empire::kLength, e.Encode());
  }
  test::WriteFile(game + "/Empire.vda", records);
  const auto page = Tool({"standings", game, "--html", "--all"});
  ASSERT_EQ(page.status, 0) << page.err;
  EXPECT_NE(page.out.find("<meta name=\"viewport\" content=\"width=device-width, "
                          "initial-scale=1\">"),
            std::string::npos);
  EXPECT_EQ(page.out.find("<script"), std::string::npos);

  constexpr const char* kMeasureColumns = R"(<script>
let cut = 0;
for (const cell of document.querySelectorAll('th, td')) {
  const box = cell.getBoundingClientRect();
  if (cell.scrollWidth > cell.clientWidth + 1 || box.left < 0 || box.right > innerWidth + 0.5) {
    cut++;
  }
}
parent.document.body.setAttribute('data-measured', [innerWidth,
  document.documentElement.scrollWidth, document.querySelectorAll('tbody tr').length,
  document.querySelectorAll('tbody td').length, cut].join(' '));
</script>)";
  for (const int width : {360, 768, 1280}) {
    SCOPED_TRACE(std::to_string(width) + " px");
    const Measured measured = MeasuredInFrame(browser, dir, page.out, kMeasureColumns, width);
    if (!measured.rendered) GTEST_SKIP() << "chromium could not render here: " << measured.problem;
    ASSERT_FALSE(measured.figures.empty()) << measured.problem;
    std::istringstream figures(measured.figures);
    long window = 0, scrollWidth = 0, rows = 0, cells = 0, cut = -1;
    figures >> window >> scrollWidth >> rows >> cells >> cut;
    EXPECT_EQ(window, width);
    EXPECT_LE(scrollWidth, window) << "the page scrolls sideways";
    EXPECT_EQ(rows, 30);
    EXPECT_EQ(cells, 30 * 6);
    EXPECT_EQ(cut, 0) << "cells cut off or off the screen";
  }
}

// Printed to PDF at A4, as a sysop prints the page for a club wall: every row of the table is
// on paper, and so is the chart with its labels and its legend.
TEST_F(Browser, PrintedAtA4TheTableAndTheChartStay) {
  if (access("/usr/bin/pdftotext", X_OK) != 0) GTEST_SKIP() << "no pdftotext (poppler-utils)";
  TempDir dir;
  const std::string game = dir / "game";
  CreateGame(game, MakeNewGame({.systems = 60, .empires = 40, .players = 40, .seed = 12}));
  ASSERT_TRUE(test::NightsRecorded(game, 3));
  const auto page = Tool({"standings", game, "--html", "--history", "--all"});
  ASSERT_EQ(page.status, 0) << page.err;
  test::WriteFile(dir / "standings.html", page.out);
  std::vector<std::string> args = {"60",
                                   browser,
                                   "--headless",
                                   "--disable-gpu",
                                   "--no-first-run",
                                   "--user-data-dir=" + dir / "profile",
                                   "--no-pdf-header-footer",
                                   "--print-to-pdf=" + dir / "page.pdf"};
  if (geteuid() == 0) args.push_back("--no-sandbox");
  args.push_back("file://" + dir / "standings.html");
  const auto printed = test::RunProgram("/usr/bin/timeout", args, dir.Path());
  if (printed.status != 0 || !test::FileExists(dir / "page.pdf")) {
    GTEST_SKIP() << "chromium could not print here (status " << printed.status
                 << "): " << printed.err.substr(0, 300);
  }
  const auto info = test::RunProgram("/usr/bin/pdfinfo", {dir / "page.pdf"}, dir.Path());
  EXPECT_NE(info.out.find("(A4)"), std::string::npos) << info.out;
  const auto text =
      test::RunProgram("/usr/bin/pdftotext", {"-raw", dir / "page.pdf", "-"}, dir.Path());
  ASSERT_EQ(text.status, 0) << text.err;
  // Every row's empire and score, in the table's order.
  const auto json = test::ParseJson(Tool({"standings", game, "--json", "--all"}).out);
  ASSERT_EQ(json.at("standings").size(), 40u);
  size_t at = 0;
  for (const nlohmann::json& row : json.at("standings")) {
    SCOPED_TRACE(row.at("empire").get<std::string>());
    at = text.out.find(row.at("empire").get<std::string>(), at);
    ASSERT_NE(at, std::string::npos) << text.out;
  }
  // The chart: its heading, its month labels and score labels drawn, its legend and its note.
  for (const char* shown :
       {"Scores over 3 months", "Jan 3001", "Mar 3001", "20 are left", "Hall of fame"}) {
    EXPECT_NE(text.out.find(shown), std::string::npos) << shown << "\n" << text.out;
  }
}

}  // namespace
}  // namespace vd
