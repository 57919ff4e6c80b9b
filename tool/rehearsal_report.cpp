// SPDX-License-Identifier: MIT
#include <algorithm>

#include "standings/standings_table.h"
#include "text/code_page_437.h"
#include "text/text_functions.h"
#include "tool/rehearsal.h"
#include "tool/writers/describe.h"
#include "tool/writers/display_text.h"
#include "tool/writers/door_codes.h"
#include "tool/writers/json.h"
#include "tool/writers/name_text.h"
#include "tool/writers/table.h"

namespace vd {

namespace {

// The lines of a console text ("\n" ends) or a news file (CR LF ends), as the terminal shows
// them, each indented; a busy month's are a million lines, so they go out in large pieces.
// With `doorColour`, the door's colour codes are shown in colour (when true) or taken out.
void PrintLines(const char* heading, const std::string& text, const bool* doorColour,
                std::ostream& out) {
  std::string shown;
  out << "  " << heading << ":\n";
  std::string piece;
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + at, end - at);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    piece += "    ";
    if (doorColour) {
      shown.clear();
      AppendTerminalText(line, shown);
      piece += ShowDoorCodes(shown, *doorColour);
    } else {
      AppendTerminalText(line, piece);
    }
    piece += '\n';
    if (piece.size() >= 1 << 16) {
      out << piece;
      piece.clear();
    }
    at = end + 1;
  }
  out << piece;
}

std::string MonthHeading(const RehearsedMonth& month, size_t k) {
  std::string heading =
      "Month " + std::to_string(k) + " (vdnight --seed " + std::to_string(month.seed) + ")";
  if (month.status == 0) heading += ": " + GameDateText(month.date);
  return heading;
}

// The empires live before or after, with what the months did to them.
struct EmpireChange {
  long number = 0;
  Empire before;
  Empire after;
};

std::vector<EmpireChange> Changes(const Rehearsal& rehearsal) {
  std::vector<EmpireChange> changes;
  const size_t count = std::max(rehearsal.before.size(), rehearsal.after.size());
  for (size_t i = 0; i < count; ++i) {
    EmpireChange change;
    change.number = static_cast<long>(i + 1);
    if (i < rehearsal.before.size()) change.before = rehearsal.before[i];
    if (i < rehearsal.after.size()) change.after = rehearsal.after[i];
    if (IsLiveEmpire(change.before) || IsLiveEmpire(change.after)) changes.push_back(change);
  }
  return changes;
}

// The empire's name as it was while it lived: a slot the months eliminate or free keeps the
// name it had.
const std::array<char, 25>& NameOf(const EmpireChange& change) {
  return (IsLiveEmpire(change.after) ? change.after : change.before).empireName;
}

std::string StatusChange(const EmpireChange& change) {
  const std::string before = EmpireStatus(change.before);
  const std::string after = EmpireStatus(change.after);
  return before == after ? after : before + " -> " + after;
}

std::string Verdict(int status) {
  return status == 0 ? "vdnight would complete the run: exit status 0"
                     : "vdnight would stop: exit status " + std::to_string(status) +
                           ", the game is left as it was";
}

std::string EmpireJson(const Empire& e) {
  return JsonObject()
      .Plain("status", EmpireStatus(e))
      .Int("systems", e.systemCount)
      .Int("score", e.score)
      .Str();
}

}  // namespace

void PrintRehearsal(const GameCopy& copy, const Rehearsal& rehearsal, const ReportForm& form,
                    std::ostream& out) {
  const bool wide = form.wide;
  const size_t asked = rehearsal.months.size();
  out << "Rehearsal of " << copy.dir << ", starting from seed " << rehearsal.months.front().seed
      << "; nothing on disk is changed.\n";
  if (copy.interruptedRun) out << "Note: " << JournalNote(copy) << ".\n";
  for (size_t k = 0; k < asked; ++k) {
    const RehearsedMonth& month = rehearsal.months[k];
    out << "\n" << MonthHeading(month, k + 1) << "\n";
    PrintLines("Console", month.console, nullptr, out);
    if (month.status != 0) {
      out << "  Stops with:\n    " << TerminalText(month.failureLine) << "\n";
    } else {
      PrintLines("News", month.news, &form.colour, out);
    }
  }
  out << "\n";
  // Stopped at start-up: there are no standings or empires to speak of.
  if (rehearsal.refusedAtStartUp) {
    out << Verdict(rehearsal.status) << "\n";
    return;
  }
  PrintStandingsTable(rehearsal.standings, wide, out);

  using Align = TextTable::Align;
  TextTable table({{"#"},
                   {"Empire", Align::kLeft, true},
                   {"Systems before"},
                   {"after"},
                   {"Score before"},
                   {"after"},
                   {"Status", Align::kLeft}});
  for (const EmpireChange& change : Changes(rehearsal)) {
    table.AddRow({std::to_string(change.number), DisplayName(FieldText(NameOf(change))),
                  std::to_string(change.before.systemCount),
                  std::to_string(change.after.systemCount), std::to_string(change.before.score),
                  std::to_string(change.after.score), StatusChange(change)});
  }
  out << "\nEmpires:\n";
  if (!table.Empty()) table.Print(out, wide ? 0 : TextTable::kTerminalWidth);
  out << "\n" << Verdict(rehearsal.status) << "\n";
}

void PrintRehearsalJson(const GameCopy& copy, const Rehearsal& rehearsal, std::ostream& out) {
  std::vector<std::string> months;
  for (const RehearsedMonth& month : rehearsal.months) {
    JsonObject json;
    json.Int("seed", month.seed).Int("status", month.status);
    if (month.status == 0) {
      json.Raw("date", GameDateJson(month.date));
    }
    json.Raw("console", JsonString(Cp437ToUtf8(month.console)));
    if (month.status != 0) {
      json.Raw("failure", JsonString(Cp437ToUtf8(month.failureLine)));
    } else {
      json.Raw("news", JsonString(Cp437ToUtf8(month.news)));
    }
    months.push_back(json.Str());
  }
  std::vector<std::string> empires;
  for (const EmpireChange& change : Changes(rehearsal)) {
    empires.push_back(JsonObject()
                          .Int("number", change.number)
                          .Raw("empire", JsonName(FieldText(NameOf(change))))
                          .Raw("before", EmpireJson(change.before))
                          .Raw("after", EmpireJson(change.after))
                          .Str());
  }
  out << "{\n  \"directory\": " << JsonString(copy.dir) << ",\n";
  if (copy.interruptedRun) out << "  \"note\": " << JsonString(JournalNote(copy)) << ",\n";
  out << "  \"months\": " << JsonLines(months, 2) << ",\n"
      << "  \"standings\": " << StandingsRowsJson(rehearsal.standings, 2) << ",\n"
      << "  \"empires\": " << JsonLines(empires, 2) << ",\n"
      << "  \"status\": " << rehearsal.status << "\n}\n";
}

}  // namespace vd
