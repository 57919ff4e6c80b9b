#include "game/news.h"

#include <string>

#include "text/extended.h"
#include "text/text_functions.h"

namespace vd {

void AddNews(Run& run, std::string_view text) {
  std::string line(text);
  line.append("\r\n");
  run.store.AppendText(kTodayFile, line);
}

void SendMessage(Run& run, float from, float to, std::string_view text) {
  // Every slot below the lowest free one is taken, so the search can start there and still
  // find the slot a search from slot 1 would.
  for (long slot = run.lowestFreeMessage; static_cast<double>(slot) <= run.messageSlots; ++slot) {
    ReadMessage(run, slot);
    if (run.message.to != 0) continue;
    run.lowestFreeMessage = slot;
    run.message.from = ToInt16(Extended(from), "SendMessage");
    run.message.to = ToInt16(Extended(to), "SendMessage");
    StoreField(run.message.text, text);
    WriteMessage(run, slot);
    if (run.message.to != 0) run.lowestFreeMessage = slot + 1;
    return;
  }
  run.lowestFreeMessage = static_cast<long>(run.messageSlots) + 1;
}

}  // namespace vd
