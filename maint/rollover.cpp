// SPDX-License-Identifier: MIT
#include "maint/rollover.h"

#include <cstddef>
#include <string>
#include <string_view>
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

// Whether reading `text` line by line and writing each line with its CR LF gives `text` back:
// every line, the last included, ended by CR LF, and no NUL, Ctrl-Z, or CR or LF elsewhere. The
// news the battles and the door write is so, and is then copied as it is, without a string
// for each of its lines.
bool CopiesAsItIs(std::string_view text) {
  if (text.empty()) return true;
  if (text.size() < 2 || text[text.size() - 2] != '\r' || text.back() != '\n') return false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // Only the bytes below 32 need a look; those are rare in the news but for its line ends.
    if (static_cast<unsigned char>(c) >= 32) continue;
    if (c == '\0' || c == '\x1a') return false;
    if (c == '\r' && text[i + 1] != '\n') return false;  // the text ends with CR LF
    if (c == '\n' && (i == 0 || text[i - 1] != '\r')) return false;
  }
  return true;
}

}  // namespace

void UpdateHappenings(Run& run) {
  Progress(run, 12, "UpdateHappenings", "Updating Happenings File");
  // A game without yesterday's or today's news yet simply starts them.
  if (run.store.Exists(kYesterdayFile)) run.store.Delete(kYesterdayFile);
  std::string today = run.store.Exists(kTodayFile) ? run.store.ReadText(kTodayFile) : "";

  // Yesterday's news goes to the store a piece at a time: after a month of many battles it is
  // tens of megabytes, which the run should not hold a second time.
  if (CopiesAsItIs(today)) {
    const std::string_view text = today;
    size_t at = 0;
    do {
      const std::string_view piece = text.substr(at, kYesterdayPiece);
      run.store.AppendText(kYesterdayFile, piece);
      at += piece.size();
    } while (at < text.size());
  } else {
    TextSource source(std::move(today), run.place.Text());
    do {
      BytesSink piece;
      while (!source.AtEnd() && piece.Bytes().size() < kYesterdayPiece) {
        piece.WriteLine(source.ReadLine());
      }
      run.store.AppendText(kYesterdayFile, piece.Bytes());
    } while (!source.AtEnd());
  }

  if (run.store.Exists(kTodayFile)) run.store.Delete(kTodayFile);
  BytesSink header;
  header.Write(MonthTitle(run));
  header.WriteLine(PrintedNumber(static_cast<int32_t>(run.currentYear)));
  header.WriteLine(Repeat(60, '~'));
  run.store.AppendText(kTodayFile, header.Bytes());
}

}  // namespace vd
