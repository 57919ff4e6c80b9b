// SPDX-License-Identifier: MIT
#include "text/text_functions.h"
#include "tool/history.h"
#include "tool/standings.h"
#include "tool/writers/html.h"
#include "tool/writers/name_text.h"

namespace vd {

namespace {

// The bulletin's colours on its black screen: the PC's bright white banner, bright blue
// heading, bright red rule, and bright yellow, cyan, magenta and yellow row columns. Names wrap
// (keeping their inner blanks, breaking a long word where it must) and numbers do not, so on a
// phone every column stays on the screen; there the margins and the type are smaller. On paper
// (printed without background graphics) the page is dark on white.
constexpr const char* kStyle = R"(:root { color-scheme: dark; }
html { text-size-adjust: 100%; -webkit-text-size-adjust: 100%; }
body { background: #000000; color: #aaaaaa; margin: 2em;
  font-family: "DejaVu Sans Mono", "Liberation Mono", Consolas, monospace; }
h1 { color: #ffffff; font-size: 2em; letter-spacing: 0.3em; margin: 0; }
p.date { color: #ffff55; margin: 0.3em 0 1em 0; }
table { border-collapse: collapse; max-width: 100%; }
th { color: #5555ff; font-weight: normal; text-align: left; padding: 0.1em 0.8em;
  border-bottom: 1px solid #ff5555; white-space: nowrap; }
th.n { text-align: right; }
td { padding: 0.1em 0.8em; white-space: nowrap; vertical-align: top; }
td.name, td.player { white-space: pre-wrap; overflow-wrap: anywhere; }
td.rank, td.number { color: #ffff55; text-align: right; }
td.name { color: #55ffff; }
td.player { color: #aaaaaa; }
td.systems { color: #ff55ff; text-align: right; }
td.score { color: #ffff55; text-align: right; }
p.none { color: #aaaaaa; }
@media (max-width: 40em) {
  body { margin: 0.5em; font-size: 13px; }
  h1 { font-size: 1.6em; }
  th, td { padding: 0.1em 0.25em; }
}
@page { size: A4; margin: 15mm; }
@media print {
  :root { color-scheme: light; }
  body { background: #ffffff; color: #000000; margin: 0; }
  h1, p.date, th, td, p.none { color: #000000; }
  th { border-bottom-color: #000000; }
  tr { break-inside: avoid; }
}
)";

std::string Cell(const char* kind, const std::string& html) {
  return std::string("<td class=\"") + kind + "\">" + html + "</td>";
}

}  // namespace

std::string StandingsHtml(const Standings& standings, const StandingsHistory* history) {
  const std::string date = HtmlText(GameDateText(standings.date));
  std::string table = "<h1>Vorandia</h1>\n<p class=\"date\">Standings, " + date + "</p>\n";
  table +=
      "<table>\n<thead><tr><th class=\"n\">Rank</th><th class=\"n\">#</th><th>Empire</th>"
      "<th>Player</th><th class=\"n\">Systems</th><th class=\"n\">Score</th></tr></thead>\n"
      "<tbody>\n";
  for (const StandingsEntry& row : standings.rows) {
    table += "<tr>" + Cell("rank", std::to_string(row.rank)) +
             Cell("number", std::to_string(row.number)) +
             Cell("name", HtmlName(FieldText(row.empire.empireName))) +
             Cell("player", HtmlName(FieldText(row.empire.playerName))) +
             Cell("systems", std::to_string(row.empire.systemCount)) +
             Cell("score", std::to_string(row.empire.score)) + "</tr>\n";
  }
  table += "</tbody>\n</table>\n";
  if (standings.rows.empty()) table += "<p class=\"none\">No empire is in the game.</p>\n";
  std::vector<HtmlSection> sections = {{"", table}};
  if (history) sections.push_back({HistoryStyle(), HistoryHtml(standings, *history)});
  return HtmlPage("Vorandia standings, " + GameDateText(standings.date), kStyle, sections);
}

}  // namespace vd
