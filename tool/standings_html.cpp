#include "text/text_functions.h"
#include "tool/history.h"
#include "tool/html.h"
#include "tool/name_text.h"
#include "tool/standings.h"

namespace vd {

namespace {

// The bulletin's colours on its black screen: the PC's bright white banner, bright blue
// heading, bright red rule, and bright yellow, cyan, magenta and yellow row columns.
constexpr const char* kStyle = R"(body { background: #000000; color: #aaaaaa; margin: 2em;
  font-family: "DejaVu Sans Mono", "Liberation Mono", Consolas, monospace; }
h1 { color: #ffffff; font-size: 2em; letter-spacing: 0.3em; margin: 0; }
p.date { color: #ffff55; margin: 0.3em 0 1em 0; }
table { border-collapse: collapse; }
th { color: #5555ff; font-weight: normal; text-align: left; padding: 0.1em 0.8em;
  border-bottom: 1px solid #ff5555; }
th.n { text-align: right; }
td { padding: 0.1em 0.8em; white-space: pre; }
td.rank, td.number { color: #ffff55; text-align: right; }
td.name { color: #55ffff; }
td.player { color: #aaaaaa; }
td.systems { color: #ff55ff; text-align: right; }
td.score { color: #ffff55; text-align: right; }
p.none { color: #aaaaaa; }
)";

std::string Cell(const char* kind, const std::string& html) {
  return std::string("<td class=\"") + kind + "\">" + html + "</td>";
}

}  // namespace

std::string StandingsHtml(const Standings& standings, const StandingsHistory* history) {
  const std::string date = HtmlText(GameDateText(standings.date));
  std::string page = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
  page += "<title>Vorandia standings, " + date + "</title>\n";
  page += std::string("<style>\n") + kStyle + (history ? HistoryStyle() : "") +
          "</style>\n</head>\n<body>\n";
  page += "<h1>Vorandia</h1>\n<p class=\"date\">Standings, " + date + "</p>\n";
  page +=
      "<table>\n<thead><tr><th class=\"n\">Rank</th><th class=\"n\">#</th><th>Empire</th>"
      "<th>Player</th><th class=\"n\">Systems</th><th class=\"n\">Score</th></tr></thead>\n"
      "<tbody>\n";
  for (const StandingsEntry& row : standings.rows) {
    page += "<tr>" + Cell("rank", std::to_string(row.rank)) +
            Cell("number", std::to_string(row.number)) +
            Cell("name", HtmlName(FieldText(row.empire.empireName))) +
            Cell("player", HtmlName(FieldText(row.empire.playerName))) +
            Cell("systems", std::to_string(row.empire.systemCount)) +
            Cell("score", std::to_string(row.empire.score)) + "</tr>\n";
  }
  page += "</tbody>\n</table>\n";
  if (standings.rows.empty()) page += "<p class=\"none\">No empire is in the game.</p>\n";
  if (history) page += HistoryHtml(standings, *history);
  page += "</body>\n</html>\n";
  return page;
}

}  // namespace vd
