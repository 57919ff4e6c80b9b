// The standings page as a real browser reads it: headless Chromium's rendered DOM.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "support/game_builder.h"
#include "support/test_support.h"
#include "text/text_functions.h"
#include "tool/tool_run.h"

namespace vd {
namespace {

using test::GameBuilder;
using test::TempDir;
using test::Tool;

std::string Browser() {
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

TEST(Browser, RendersTheStandingsRowsAndNoInjectedMarkup) {
#ifdef VD_PROGRAM_LAUNCHER
  GTEST_SKIP() << "cross-built: the host's browser is not run under the emulator";
#endif
  const std::string browser = Browser();
  if (browser.empty()) GTEST_SKIP() << "no chromium installed (setup.sh installs it)";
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

}  // namespace
}  // namespace vd
