// SPDX-License-Identifier: MIT
// The bytes of the plain and ANSI standings bulletins.
#include "standings/standings_text.h"

#include "platform/sink.h"
#include "standings/banner.h"

namespace vd {

namespace {

const std::string kHeader = "  Empire #/Name            Planets    Score";
const std::string kTildeRule(43, '~');
const std::string kIndent(18, ' ');

}  // namespace

std::string AnsiStandingsText(const Run& run, const std::vector<StandingsRow>& rows,
                              size_t listed) {
  BytesSink file;
  for (const std::string& line : AnsiBanner()) file.WriteLine(line);
  file.WriteLine(RuleLine());
  file.WriteLine(BrightBarLine());
  file.WriteLine(PlainBarLine());
  file.WriteLine(Sgr("1;34m") + kIndent + kHeader);
  file.WriteLine(Sgr("1;31m ") + kIndent + kTildeRule);
  for (size_t i = 0; i < listed; ++i) {
    const StandingsRow& row = rows[i];
    file.WriteLine(kIndent + Sgr("1;33m") + Fit(run, row.number, 3) + " " + Sgr("36m") + row.name +
                   Sgr("35m") + Fit(run, row.planets, 4) + Sgr("33m") + Fit(run, row.score, 10));
  }
  file.WriteLine(BrightBarLine());
  file.WriteLine(RuleLine());
  file.WriteLine(BrightBarLine());
  file.WriteLine(PlainBarLine());
  return file.Bytes();
}

std::string PlainStandingsText(const Run& run, const std::vector<StandingsRow>& rows,
                               size_t listed) {
  BytesSink file;
  for (const std::string& line : PlainBanner()) file.WriteLine(line);
  file.WriteLine("");
  file.WriteLine(kIndent + kHeader);
  file.WriteLine(kIndent + " " + kTildeRule);
  for (size_t i = 0; i < listed; ++i) {
    const StandingsRow& row = rows[i];
    file.WriteLine(kIndent + Fit(run, row.number, 3) + " " + row.name + Fit(run, row.planets, 4) +
                   Fit(run, row.score, 10));
  }
  file.WriteLine(" ");
  return file.Bytes();
}

}  // namespace vd
