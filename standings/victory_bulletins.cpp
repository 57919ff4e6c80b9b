// SPDX-License-Identifier: MIT
// MakeVictoryBulletins: the bulletins of a galaxy conquered.
#include <string>

#include "game/news.h"
#include "game/safe_text.h"
#include "platform/sink.h"
#include "standings/banner.h"
#include "standings/bulletins.h"
#include "text/number_text.h"
#include "text/text_functions.h"

namespace vd {

namespace {

const std::string kIndent(18, ' ');
const std::string kConquered = " HAS CONQUERED THE GALAXY!";

std::string ScoreLine(int32_t score) {
  return std::string(18, '!') + " Score:" + PrintedNumber(score);
}

std::string AnsiVictory(const std::string& name, int32_t score) {
  BytesSink file;
  for (const std::string& line : AnsiBanner()) file.WriteLine(line);
  file.WriteLine(RuleLine());
  file.WriteLine(BrightBarLine());
  file.WriteLine(PlainBarLine());
  file.WriteLine("");
  file.WriteLine(Sgr("1;34m") + kIndent + " " + name);
  file.WriteLine(Sgr("1;34m") + kIndent + kConquered);
  file.WriteLine(Sgr("1;34m") + ScoreLine(score));
  file.WriteLine("");
  file.WriteLine(BrightBarLine());
  file.WriteLine(RuleLine());
  file.WriteLine(BrightBarLine());
  file.WriteLine(PlainBarLine());
  return file.Bytes();
}

std::string PlainVictory(const std::string& name, int32_t score) {
  BytesSink file;
  for (const std::string& line : PlainBanner()) file.WriteLine(line);
  file.WriteLine("");
  file.WriteLine(kIndent + " " + name);
  file.WriteLine(kIndent + kConquered);
  file.WriteLine(ScoreLine(score));
  file.WriteLine("");
  return file.Bytes();
}

}  // namespace

void MakeVictoryBulletins(Run& run, const std::string& plainName, const std::string& ansiName,
                          int16_t empireNumber) {
  Progress(run, 11, "MakeVictoryBulletins", "Making Victory Bulletins");
  At(run, "MakeVictoryBulletins", "empire", empireNumber);
  ReadEmpire(run, empireNumber);
  // The name is the player's own typing: it must not break lines or send sequences.
  const std::string name = SafeName(FieldText(run.empire.empireName));
  const int32_t score = run.empire.score;
  if (!ansiName.empty()) {
    At(run, "MakeVictoryBulletins, ANSI bulletin");
    run.store.WriteText(ansiName, AnsiVictory(name, score));
  }
  // The news line and the message go with the plain bulletin.
  if (!plainName.empty()) {
    At(run, "MakeVictoryBulletins, plain bulletin");
    run.store.WriteText(plainName, PlainVictory(name, score));
    At(run, "MakeVictoryBulletins, news");
    AddNews(run, "@X0EThe Galaxy was CONQUERED by @X0F" + name);
    At(run, "MakeVictoryBulletins, message");
    SendMessage(run, 0, empireNumber, "@X0EYOU ARE VICTORIOUS!  THE GALAXY IS YOURS!");
  }
}

}  // namespace vd
