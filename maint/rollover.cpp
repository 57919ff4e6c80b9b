// SPDX-License-Identifier: MIT
#include "maint/rollover.h"

#include "platform/sink.h"
#include "text/number_text.h"
#include "text/text_functions.h"
#include "text/text_source.h"

namespace vd {

namespace {

// The month's name; a month outside 1..12 (only a hand-edited Date.Vda holds one) has none.
std::string MonthTitle(const Run& run) {
  const long month = static_cast<long>(run.currentMonth);
  return month >= 1 && month <= 12 ? run.monthName[static_cast<size_t>(month)] : std::string();
}

}  // namespace

void UpdateHappenings(Run& run) {
  Progress(run, 12, "UpdateHappenings", "Updating Happenings File");
  // A game without yesterday's or today's news yet simply starts them.
  if (run.store.Exists(kYesterdayFile)) run.store.Delete(kYesterdayFile);
  const std::string today = run.store.Exists(kTodayFile) ? run.store.ReadText(kTodayFile) : "";

  TextSource source(today, run.place.Text());
  BytesSink yesterday;
  while (!source.AtEnd()) yesterday.WriteLine(source.ReadLine());
  run.store.AppendText(kYesterdayFile, yesterday.Bytes());

  if (run.store.Exists(kTodayFile)) run.store.Delete(kTodayFile);
  BytesSink header;
  header.Write(MonthTitle(run));
  header.WriteLine(PrintedNumber(static_cast<int32_t>(run.currentYear)));
  header.WriteLine(Repeat(60, '~'));
  run.store.AppendText(kTodayFile, header.Bytes());
}

}  // namespace vd
