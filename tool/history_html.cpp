// SPDX-License-Identifier: MIT
#include <algorithm>
#include <cstdio>

#include "text/text_functions.h"
#include "tool/history.h"
#include "tool/writers/describe.h"
#include "tool/writers/html.h"
#include "tool/writers/name_text.h"

namespace vd {

namespace {

// The chart's drawing area in SVG units; the picture scales to the page's width.
constexpr double kWidth = 400, kHeight = 240;
constexpr double kLeft = 50, kRight = 12, kTop = 12, kBottom = 30;

// The ten lines in the bulletin's PC colours, bright ones first; the last four dashed as well.
constexpr const char* kColours[10] = {"#ffff55", "#55ffff", "#ff55ff", "#55ff55", "#ff5555",
                                      "#5555ff", "#ffffff", "#aaaaaa", "#aa5500", "#00aaaa"};

std::string Coordinate(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", v);
  return text;
}

// A score on the axis in at most five characters: 9500, 120k, 16.8M.
std::string AxisScore(int64_t score) {
  const int64_t size = score < 0 ? -score : score;
  char text[32];
  if (size < 10000) {
    std::snprintf(text, sizeof text, "%lld", static_cast<long long>(score));
  } else if (size < 1000000) {
    std::snprintf(text, sizeof text, "%lldk", static_cast<long long>(score / 1000));
  } else {
    std::snprintf(text, sizeof text, "%.1fM", static_cast<double>(score) / 1e6);
  }
  return text;
}

std::string ShortMonth(const GameDate& date) {
  const std::string name = MonthName(date.month);
  return (name.size() >= 3 ? name.substr(0, 3) : "month " + std::to_string(date.month)) + " " +
         std::to_string(date.year);
}

std::string Chart(const Standings& standings, const StandingsHistory& history) {
  const int64_t first = MonthKey(history.months.front().date);
  const int64_t last = MonthKey(history.months.back().date);
  int64_t low = 0, high = 1;
  for (const ScoreSeries& s : history.series) {
    for (const auto& [key, score] : s.points) {
      low = std::min(low, score);
      high = std::max(high, score);
    }
  }
  const double plotWidth = kWidth - kLeft - kRight, plotHeight = kHeight - kTop - kBottom;
  auto x = [&](int64_t key) {
    return last == first ? kLeft + plotWidth / 2
                         : kLeft + plotWidth * static_cast<double>(key - first) /
                                       static_cast<double>(last - first);
  };
  auto y = [&](int64_t score) {
    return kTop + plotHeight * static_cast<double>(high - score) / static_cast<double>(high - low);
  };

  std::string svg = "<svg class=\"chart\" viewBox=\"0 0 " + Coordinate(kWidth) + " " +
                    Coordinate(kHeight) +
                    "\" role=\"img\" aria-label=\"Scores of the top empires by month\">\n";
  // Axes, the score at the bottom, middle and top, and the first and last month.
  const std::string bottom = Coordinate(kTop + plotHeight);
  svg += "<path class=\"axis\" d=\"M" + Coordinate(kLeft) + " " + Coordinate(kTop) + "V" + bottom +
         "H" + Coordinate(kWidth - kRight) + "\"/>\n";
  for (const int64_t score : {low, (low + high) / 2, high}) {
    svg += "<text class=\"score\" x=\"" + Coordinate(kLeft - 4) + "\" y=\"" +
           Coordinate(y(score) + 5) + "\">" + AxisScore(score) + "</text>\n";
  }
  const std::string labelY = Coordinate(kHeight - 9);
  svg += "<text class=\"first\" x=\"" + Coordinate(kLeft) + "\" y=\"" + labelY + "\">" +
         HtmlText(ShortMonth(history.months.front().date)) + "</text>\n";
  if (last != first) {
    svg += "<text class=\"last\" x=\"" + Coordinate(kWidth - kRight) + "\" y=\"" + labelY + "\">" +
           HtmlText(ShortMonth(history.months.back().date)) + "</text>\n";
  }
  const bool dots = history.months.size() <= 24;
  for (size_t i = 0; i < history.series.size() && i < standings.rows.size(); ++i) {
    const ScoreSeries& s = history.series[i];
    if (s.points.empty()) continue;
    const std::string name = HtmlName(FieldText(standings.rows[i].empire.empireName));
    std::string kind = "s";
    kind += std::to_string(i + 1);
    std::string points;
    for (const auto& [key, score] : s.points) {
      if (!points.empty()) points += ' ';
      points += Coordinate(x(key));
      points += ',';
      points += Coordinate(y(score));
    }
    svg += "<g class=\"" + kind + "\"><title>" + std::to_string(s.number) + " " + name +
           "</title><polyline points=\"" + points + "\"/>";
    for (size_t p = dots ? 0 : s.points.size() - 1; p < s.points.size(); ++p) {
      svg += "<circle cx=\"" + Coordinate(x(s.points[p].first)) + "\" cy=\"" +
             Coordinate(y(s.points[p].second)) + "\" r=\"2.5\"/>";
    }
    svg += "</g>\n";
  }
  svg += "</svg>\n";

  std::string legend = "<ol class=\"legend\">\n";
  for (size_t i = 0; i < standings.rows.size(); ++i) {
    const StandingsEntry& row = standings.rows[i];
    legend += "<li><span class=\"key k";
    legend += std::to_string(i + 1) + "\"></span>" + std::to_string(row.number) + " " +
              HtmlName(FieldText(row.empire.empireName)) + "</li>\n";
  }
  return svg + legend + "</ol>\n";
}

std::string Hall(const std::vector<HallEntry>& hall) {
  std::string html = "<h2>Hall of fame</h2>\n";
  if (hall.empty()) return html + "<p class=\"none\">No game has been won yet.</p>\n";
  html +=
      "<table class=\"hall\">\n<thead><tr><th class=\"n\">Game</th><th>Won</th><th>Empire</th>"
      "<th>Player</th><th class=\"n\">Score</th><th class=\"n\">Empires</th></tr></thead>\n"
      "<tbody>\n";
  // The latest victory first.
  for (auto h = hall.rbegin(); h != hall.rend(); ++h) {
    html += "<tr><td class=\"number\">" + std::to_string(h->game) + "</td><td class=\"date\">" +
            HtmlText(GameDateText(h->last)) + "</td><td class=\"name\">" +
            HtmlName(h->empireCp437) + "</td><td class=\"player\">" + HtmlName(h->playerCp437) +
            "</td><td class=\"score\">" + std::to_string(h->score) + "</td><td class=\"systems\">" +
            std::to_string(h->empiresPlayed) + "</td></tr>\n";
  }
  return html + "</tbody>\n</table>\n";
}

constexpr const char* kStyle = R"(h2 { color: #5555ff; font-size: 1.2em; font-weight: normal;
  margin: 1.5em 0 0.5em 0; }
svg.chart { display: block; width: 100%; max-width: 40em; height: auto; background: #000000; }
svg.chart path.axis { stroke: #555555; fill: none; stroke-width: 1; }
svg.chart text { fill: #aaaaaa; font-size: 15px; font-family: inherit; }
svg.chart text.score, svg.chart text.last { text-anchor: end; }
svg.chart polyline { fill: none; stroke-width: 2; stroke-linejoin: round; }
svg.chart g.s7 polyline, svg.chart g.s8 polyline, svg.chart g.s9 polyline,
svg.chart g.s10 polyline { stroke-dasharray: 6 3; }
ol.legend { list-style: none; padding: 0; margin: 0.5em 0; display: flex; flex-wrap: wrap;
  gap: 0.2em 1.5em; color: #55ffff; }
ol.legend li { white-space: pre; }
span.key { display: inline-block; width: 1.5em; height: 0.25em; margin-right: 0.5em;
  vertical-align: middle; }
td.date { color: #aaaaaa; }
)";

}  // namespace

std::string HistoryStyle() {
  std::string css = kStyle;
  for (int i = 0; i < 10; ++i) {
    const std::string n = std::to_string(i + 1);
    css += "svg.chart g.s" + n + " { stroke: " + kColours[i] + "; fill: " + kColours[i] +
           "; }\nspan.k" + n + " { background: " + kColours[i] + "; }\n";
  }
  return css;
}

std::string HistoryHtml(const Standings& standings, const StandingsHistory& history) {
  std::string html;
  if (history.months.empty()) {
    html +=
        "<h2>Scores by month</h2>\n<p class=\"none\">No month of this game is recorded "
        "yet.</p>\n";
  } else {
    const size_t n = history.months.size();
    html += "<h2>Scores over " + std::to_string(n) + (n == 1 ? " month" : " months") + "</h2>\n";
    html += Chart(standings, history);
  }
  return html + Hall(history.hall);
}

}  // namespace vd
