// SPDX-License-Identifier: MIT
#include "maint/rollover.h"

#include <cstddef>
#include <string>
#include <utility>

#include "platform/sink.h"
#include "text/number_text.h"
#include "text/text_functions.h"
#include "text/text_source.h"

namespace vd {

namespace {

constexpr size_t kYesterdayPiece = size_t{1} << 20;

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
  std::string today = run.store.Exists(kTodayFile) ? run.store.ReadText(kTodayFile) : "";

  // Yesterday's news goes to the store a piece at a time: after a month of many battles it is
  // tens of megabytes, which the run should not hold a second time.
  TextSource source(std::move(today), run.place.Text());
  do {
    BytesSink piece;
    while (!source.AtEnd() && piece.Bytes().size() < kYesterdayPiece) {
      piece.WriteLine(source.ReadLine());
    }
    run.store.AppendText(kYesterdayFile, piece.Bytes());
  } while (!source.AtEnd());

  if (run.store.Exists(kTodayFile)) run.store.Delete(kTodayFile);
  BytesSink header;
  header.Write(MonthTitle(run));
  header.WriteLine(PrintedNumber(static_cast<int32_t>(run.currentYear)));
  header.WriteLine(Repeat(60, '~'));
  run.store.AppendText(kTodayFile, header.Bytes());
}

}  // namespace vd
