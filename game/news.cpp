// SPDX-License-Identifier: MIT
// The news (Today.Vda) and message (Message.Vda) writers the phases share.
#include "game/news.h"

#include <string>

#include "text/extended.h"
#include "text/text_functions.h"

namespace vd {

void AddNews(Run& run, std::string_view text) { AddNews(run, {text}); }

void AddNews(Run& run, std::initializer_list<std::string_view> parts) {
  run.store.AppendText(kTodayFile, parts, "\r\n");
}

namespace {

// A sender or recipient stored into its 16-bit field: nearest, halves to even, "Overflow"
// outside it. A whole number the field holds is its own value.
int16_t StoredParty(float n) {
  if (n >= -32767 && n <= 32767 && static_cast<float>(static_cast<int32_t>(n)) == n) {
    return static_cast<int16_t>(n);
  }
  return ToInt16(Extended(n), "SendMessage");
}

}  // namespace

void SendMessage(Run& run, float from, float to, std::string_view text) {
  SendMessage(run, from, to, {text});
}

void SendMessage(Run& run, float from, float to, std::initializer_list<std::string_view> parts) {
  // Every slot below the lowest free one is taken, so the search can start there and still
  // find the slot a search from slot 1 would.
  for (long slot = run.lowestFreeMessage; static_cast<double>(slot) <= run.messageSlots; ++slot) {
    ReadMessage(run, slot);
    if (run.message.to != 0) continue;
    run.lowestFreeMessage = slot;
    run.message.from = StoredParty(from);
    run.message.to = StoredParty(to);
    StoreField(run.message.text, parts);
    WriteMessage(run, slot);
    if (run.message.to != 0) run.lowestFreeMessage = slot + 1;
    return;
  }
  run.lowestFreeMessage = static_cast<long>(run.messageSlots) + 1;
}

}  // namespace vd
