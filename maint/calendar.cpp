// SPDX-License-Identifier: MIT
// ChangeDate: the game date moved on by a month.
#include "maint/calendar.h"

namespace vd {

void ChangeDate(Run& run) {
  Progress(run, 11, "ChangeDate", "Changing date");
  RecordFile& dates = run.store.OpenRecords(kDateFile, GameDate::kLength);
  run.date = GameDate::Decode(dates.Read(1));
  // 16-bit additions: they wrap like the game's integers.
  run.date.monthsRun = static_cast<int16_t>(run.date.monthsRun + 1);
  run.date.month = static_cast<int16_t>(run.date.month + 1);
  if (run.date.month == 13) {
    run.date.month = 1;
    run.date.year = static_cast<int16_t>(run.date.year + 1);
  }
  dates.Write(1, run.date.Encode());
  run.currentMonth = run.date.month;
  run.currentYear = run.date.year;
  run.monthsRun = run.date.monthsRun;
}

}  // namespace vd
