// SPDX-License-Identifier: MIT
// The standings page's history: the score chart with its legend, and the hall of fame.
#include <algorithm>
#include <cstdio>

#include "text/text_functions.h"
#include "tool/history.h"
#include "tool/writers/chart_axis.h"
#include "tool/writers/describe.h"
#include "tool/writers/html.h"
#include "tool/writers/name_text.h"

namespace vd {

namespace {

// The chart's drawing area in SVG units; the picture scales to the page's width. The left
// margin holds a seven-character score label at the axis font size, with room to spare.
constexpr double kWidth = 400, kHeight = 240;
constexpr double kLeft = 66, kRight = 12, kTop = 12, kBottom = 30;

// The ten lines in the bulletin's PC colours, bright ones first, and the same ten dark for
// paper. Lines 7 to 10 are dashed as well, 11 to 20 dotted with square marks, so each drawn line
// differs from every other in colour or in stroke.
constexpr const char* kColours[10] = {"#ffff55", "#55ffff", "#ff55ff", "#55ff55", "#ff5555",
                                      "#5555ff", "#ffffff", "#aaaaaa", "#aa5500", "#00aaaa"};
constexpr const char* kPrintColours[10] = {"#806000", "#006d8f", "#a000a0", "#007000", "#c00000",
                                           "#0000c0", "#000000", "#707070", "#8a4500", "#008080"};

std::string Coordinate(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", v);
  return text;
}

std::string ShortMonth(const GameDate& date) {
  const std::string name = MonthName(date.month);
  return (name.size() >= 3 ? name.substr(0, 3) : "month " + std::to_string(date.month)) + " " +
         std::to_string(date.year);
}

// Where months and scores fall on the drawing.
struct ChartScale {
  int64_t first = 0, last = 0;  // month keys
  std::vector<AxisTick> ticks;

  double X(int64_t key) const {
    const double plotWidth = kWidth - kLeft - kRight;
    return last == first ? kLeft + plotWidth / 2
                         : kLeft + plotWidth * static_cast<double>(key - first) /
                                       static_cast<double>(last - first);
  }
  double Y(int64_t score) const {
    const double plotHeight = kHeight - kTop - kBottom;
    const int64_t low = ticks.front().value, high = ticks.back().value;
    return kTop + plotHeight * static_cast<double>(high - score) / static_cast<double>(high - low);
  }
};

// The series the chart draws: the first kChartLines of the table's rows (all that were read).
size_t DrawnLines(const Standings& standings, const StandingsHistory& history) {
  return std::min({history.series.size(), standings.rows.size(), kChartLines});
}

ChartScale ScaleOf(const StandingsHistory& history, size_t lines) {
  ChartScale scale;
  scale.first = MonthKey(history.months.front().date);
  scale.last = MonthKey(history.months.back().date);
  bool any = false;
  int64_t low = 0, high = 0;
  for (size_t i = 0; i < lines; ++i) {
    for (const auto& [key, score] : history.series[i].points) {
      low = any ? std::min(low, score) : score;
      high = any ? std::max(high, score) : score;
      any = true;
    }
  }
  scale.ticks = ScoreAxis(low, high);
  return scale;
}

// The axes, a label and a faint rule at every tick, and the first and last month.
std::string AxesSvg(const ChartScale& scale, const StandingsHistory& history) {
  const std::string left = Coordinate(kLeft), right = Coordinate(kWidth - kRight);
  std::string svg;
  for (const AxisTick& tick : scale.ticks) {
    const std::string y = Coordinate(scale.Y(tick.value));
    svg += "<path class=\"grid\" d=\"M" + left + " " + y + "H" + right + "\"/>\n";
    svg += "<text class=\"score\" x=\"" + Coordinate(kLeft - 6) + "\" y=\"" +
           Coordinate(scale.Y(tick.value) + 5) + "\">" + tick.text + "</text>\n";
  }
  svg += "<path class=\"axis\" d=\"M" + left + " " + Coordinate(kTop) + "V" +
         Coordinate(kHeight - kBottom) + "H" + right + "\"/>\n";
  const std::string labelY = Coordinate(kHeight - 9);
  svg += "<text class=\"first\" x=\"" + left + "\" y=\"" + labelY + "\">" +
         HtmlText(ShortMonth(history.months.front().date)) + "</text>\n";
  if (scale.last != scale.first) {
    svg += "<text class=\"last\" x=\"" + right + "\" y=\"" + labelY + "\">" +
           HtmlText(ShortMonth(history.months.back().date)) + "</text>\n";
  }
  return svg;
}

// One empire's line, with a mark at every month (at the last only when there are many).
std::string SeriesSvg(const ChartScale& scale, const ScoreSeries& s, size_t line,
                      const std::string& name, bool everyMonth) {
  std::string points;
  for (const auto& [key, score] : s.points) {
    if (!points.empty()) points += ' ';
    points += Coordinate(scale.X(key)) + "," + Coordinate(scale.Y(score));
  }
  std::string svg = "<g class=\"s" + std::to_string(line) + "\"><title>" +
                    std::to_string(s.number) + " " + name + "</title><polyline points=\"" + points +
                    "\"/>";
  for (size_t p = everyMonth ? 0 : s.points.size() - 1; p < s.points.size(); ++p) {
    const double x = scale.X(s.points[p].first), y = scale.Y(s.points[p].second);
    if (line <= 10) {
      svg += "<circle cx=\"" + Coordinate(x) + "\" cy=\"" + Coordinate(y) + "\" r=\"2.5\"/>";
    } else {
      svg += "<rect x=\"" + Coordinate(x - 2.5) + "\" y=\"" + Coordinate(y - 2.5) +
             "\" width=\"5\" height=\"5\"/>";
    }
  }
  return svg + "</g>\n";
}

// A swatch for every line drawn (an empire not live in any recorded month has none).
std::string Legend(const Standings& standings, const StandingsHistory& history, size_t lines) {
  std::string legend = "<ol class=\"legend\">\n";
  for (size_t i = 0; i < lines; ++i) {
    if (history.series[i].points.empty()) continue;
    const StandingsEntry& row = standings.rows[i];
    legend += "<li><span class=\"key k" + std::to_string(i + 1) + "\"></span>" +
              std::to_string(row.number) + " " + HtmlName(FieldText(row.empire.empireName)) +
              "</li>\n";
  }
  return legend + "</ol>\n";
}

std::string LeftOutNote(size_t listed, size_t lines) {
  if (listed <= lines) return {};
  return "<p class=\"note\">The chart draws the first " + std::to_string(lines) + " of the " +
         std::to_string(listed) + " empires listed; " + std::to_string(listed - lines) +
         " are left out. One empire's scores, month by month: vdtool history show DIR "
         "--empire N.</p>\n";
}

std::string Chart(const Standings& standings, const StandingsHistory& history) {
  const size_t lines = DrawnLines(standings, history);
  const ChartScale scale = ScaleOf(history, lines);
  std::string svg = "<svg class=\"chart\" viewBox=\"0 0 " + Coordinate(kWidth) + " " +
                    Coordinate(kHeight) +
                    "\" role=\"img\" aria-label=\"Scores of the top empires by month\">\n";
  svg += AxesSvg(scale, history);
  const bool everyMonth = history.months.size() <= 24;
  for (size_t i = 0; i < lines; ++i) {
    if (history.series[i].points.empty()) continue;
    svg += SeriesSvg(scale, history.series[i], i + 1,
                     HtmlName(FieldText(standings.rows[i].empire.empireName)), everyMonth);
  }
  svg += "</svg>\n";
  return svg + Legend(standings, history, lines) + LeftOutNote(standings.rows.size(), lines);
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
svg.chart path.grid { stroke: #222222; fill: none; stroke-width: 1; }
svg.chart text { fill: #aaaaaa; font-size: 15px; font-family: inherit; }
svg.chart text.score, svg.chart text.last { text-anchor: end; }
svg.chart polyline { fill: none; stroke-width: 2; stroke-linejoin: round; }
ol.legend { list-style: none; padding: 0; margin: 0.5em 0; display: flex; flex-wrap: wrap;
  gap: 0.2em 1.5em; color: #55ffff; }
ol.legend li { white-space: pre; }
span.key { display: inline-block; width: 1.5em; height: 0; border-top: 0.3em solid;
  margin-right: 0.5em; vertical-align: middle; }
p.note { color: #aaaaaa; }
td.date { color: #aaaaaa; }
@media print {
  svg.chart { background: #ffffff; break-inside: avoid; }
  svg.chart path.axis { stroke: #000000; }
  svg.chart path.grid { stroke: #dddddd; }
  svg.chart text, ol.legend, p.note, td.date { fill: #000000; color: #000000; }
  h2 { color: #000000; }
}
)";

// A line's stroke and its swatch's: solid, dashed (lines 7 to 10) or dotted (11 to 20).
struct Stroke {
  const char* dashes;  // SVG's stroke-dasharray; empty: solid
  const char* swatch;  // CSS's border-style
};

Stroke StrokeOf(size_t line) {
  if (line > 10) return {"2 3", "dotted"};
  if (line > 6) return {"6 3", "dashed"};
  return {"", "solid"};
}

}  // namespace

std::string HistoryStyle() {
  std::string css = kStyle, print;
  for (size_t line = 1; line <= kChartLines; ++line) {
    const std::string n = std::to_string(line);
    const char* colour = kColours[(line - 1) % 10];
    const Stroke stroke = StrokeOf(line);
    css += "svg.chart g.s" + n + " { stroke: " + colour + "; fill: " + colour + "; }\n";
    css += "span.k" + n + " { border-top-color: " + colour +
           "; border-top-style: " + stroke.swatch + "; }\n";
    if (*stroke.dashes != '\0') {
      css += "svg.chart g.s" + n + " polyline { stroke-dasharray: " + stroke.dashes + "; }\n";
    }
    const char* ink = kPrintColours[(line - 1) % 10];
    print += "  svg.chart g.s" + n + " { stroke: " + ink + "; fill: " + ink + "; }\n";
    print += "  span.k" + n + " { border-top-color: " + ink + "; }\n";
  }
  return css + "@media print {\n" + print + "}\n";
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
