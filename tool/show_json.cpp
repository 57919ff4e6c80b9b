// SPDX-License-Identifier: MIT
// vdtool show --json: the records as JSON.
#include "text/text_functions.h"
#include "tool/show.h"
#include "tool/writers/describe.h"
#include "tool/writers/json.h"
#include "tool/writers/name_text.h"

namespace vd {

namespace {

std::string Hex(const std::array<char, 24>& bytes) {
  static const char* kDigits = "0123456789abcdef";
  std::string text;
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    text += kDigits[b >> 4];
    text += kDigits[b & 15];
  }
  return "\"" + text + "\"";
}

std::string CountsJson(const GameDir& game) {
  return JsonObject()
      .Int("systems", game.systems)
      .Int("empires", game.empireCount)
      .Int("squadronSlots", game.squadronSlots)
      .Int("messageSlots", game.messageSlots)
      .Plain("from", game.countsFromConfig ? "configuration" : "file sizes")
      .Str();
}

std::string DateJson(const GameDate& d) {
  return JsonObject().Int("month", d.month).Int("year", d.year).Int("monthsRun", d.monthsRun).Str();
}

std::string EmpiresJson(const GameDir& game) {
  std::vector<std::string> items;
  long n = 0;
  for (const Empire& e : game.empires) {
    items.push_back(JsonObject()
                        .Int("number", ++n)
                        .Plain("status", EmpireStatus(e))
                        .Raw("player", JsonName(FieldText(e.playerName)))
                        .Raw("empire", JsonName(FieldText(e.empireName)))
                        .Int("lastPlayed", e.lastPlayed)
                        .Real("rating", e.rating)
                        .Int("population", e.population)
                        .Int("systems", e.systemCount)
                        .Int("dailyAllowance", e.dailyAllowance)
                        .Real("resource1", e.resource1)
                        .Real("resource2", e.resource2)
                        .Ships("ships", e.ships)
                        .Int("shortRangeCount", e.shortRangeCount)
                        .Int("midRangeCount", e.midRangeCount)
                        .Int("longRangeCount", e.longRangeCount)
                        .Int("assetTotal", e.assetTotal)
                        .Int("score", e.score)
                        .Int("preserved", e.preserved)
                        .Str());
  }
  return JsonLines(items, 2);
}

std::string SystemsJson(const GameDir& game) {
  std::vector<std::string> items;
  long n = 0;
  for (const Planet& p : game.planets) {
    items.push_back(JsonObject()
                        .Int("number", ++n)
                        .Int("owner", p.owner)
                        .Int("population", p.population)
                        .Int("growthRate", p.growthRate)
                        .Real("yield1", p.yield1)
                        .Real("yield2", p.yield2)
                        .Real("yieldFactor", p.yieldFactor)
                        .Ships("ships", p.ships)
                        .Int("shortRange", p.shortRange)
                        .Int("midRange", p.midRange)
                        .Int("longRange", p.longRange)
                        .Int("assets", p.assets)
                        .Raw("preserved", Hex(p.preserved))
                        .Str());
  }
  return JsonLines(items, 2);
}

// Only the slots in use; "slot" is the record number.
std::string SquadronsJson(const GameDir& game) {
  std::vector<std::string> items;
  long n = 0;
  for (const Squadron& q : game.squadrons) {
    ++n;
    if (q.owner <= 0) continue;
    const auto run = ArrivalRun(q);
    items.push_back(JsonObject()
                        .Int("slot", n)
                        .Int("owner", q.owner)
                        .Int("distance", q.distance)
                        .Int("destination", q.destination)
                        .Int("speed", q.speed)
                        .Raw("arrivesInRuns", run ? std::to_string(*run) : "null")
                        .Ships("ships", q.ships)
                        .Str());
  }
  return JsonLines(items, 2);
}

std::string MessagesJson(const GameDir& game) {
  std::vector<std::string> items;
  long n = 0;
  for (const Message& m : game.messages) {
    ++n;
    if (m.to == 0) continue;
    items.push_back(JsonObject()
                        .Int("slot", n)
                        .Int("from", m.from)
                        .Int("to", m.to)
                        .Text("text", FieldText(m.text))
                        .Str());
  }
  return JsonLines(items, 2);
}

}  // namespace

void PrintJson(const GameDir& game, ShowSection section, std::ostream& out) {
  std::vector<std::pair<const char*, std::string>> fields = {{"counts", CountsJson(game)}};
  if (game.interruptedRun) fields.push_back({"note", JsonString(game.journalNote)});
  if (Shows(section, ShowSection::kDate)) fields.push_back({"date", DateJson(game.date)});
  if (Shows(section, ShowSection::kEmpires)) fields.push_back({"empires", EmpiresJson(game)});
  if (Shows(section, ShowSection::kSystems)) fields.push_back({"systems", SystemsJson(game)});
  if (Shows(section, ShowSection::kSquadrons)) {
    fields.push_back({"squadrons", SquadronsJson(game)});
  }
  if (Shows(section, ShowSection::kMessages)) fields.push_back({"messages", MessagesJson(game)});
  out << "{\n";
  for (size_t i = 0; i < fields.size(); ++i) {
    out << "  \"" << fields[i].first << "\": " << fields[i].second
        << (i + 1 < fields.size() ? ",\n" : "\n");
  }
  out << "}\n";
}

}  // namespace vd
