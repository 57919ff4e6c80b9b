// SPDX-License-Identifier: MIT
// vdtool show: the records as tables.
#include "tool/show.h"

#include "platform/exit_status.h"
#include "platform/fs.h"
#include "text/failure_line.h"
#include "text/text_functions.h"
#include "tool/game_copy.h"
#include "tool/writers/describe.h"
#include "tool/writers/display_text.h"
#include "tool/writers/format.h"
#include "tool/writers/name_text.h"
#include "tool/writers/table.h"

namespace vd {

namespace {

using Align = TextTable::Align;

std::string Num(long long n) { return std::to_string(n); }

void PrintCounts(const GameDir& game, std::ostream& out) {
  out << "Game in " << game.dir << "\n"
      << game.systems << " systems, " << game.empireCount << " empires, " << game.squadronSlots
      << " squadron slots, " << game.messageSlots << " message slots\n";
  if (game.countsFromConfig) {
    out << "Counts from the configuration\n";
  } else if (game.configFound) {
    out << "Counts from the file sizes; the configuration fails: " << game.configFailure << "\n";
  } else {
    out << "Counts from the file sizes; no configuration found\n";
  }
}

void PrintDate(const GameDir& game, std::ostream& out) {
  const GameDate& d = game.date;
  out << "Date: month " << d.month;
  const std::string name = MonthName(d.month);
  if (!name.empty()) out << " (" << name << ")";
  out << ", year " << d.year << ", months run " << d.monthsRun << "\n";
}

// The columns a terminal has room for, or (`wide`) every field in full.
void PrintEmpires(const GameDir& game, bool wide, std::ostream& out) {
  std::vector<TextTable::Column> columns = {{"#"},
                                            {"Status", Align::kLeft},
                                            {"Player", Align::kLeft, true},
                                            {"Empire", Align::kLeft, true},
                                            {"Last"},
                                            {"Systems"},
                                            {"Population"}};
  if (wide) {
    columns.insert(columns.end(), {{"Resource1"},
                                   {"Resource2"},
                                   {"Rating"},
                                   {"Score"},
                                   {"Ships F/D/L/H/B/A"},
                                   {"S/M/L"},
                                   {"Assets"}});
  } else {
    columns.push_back({"Score"});
  }
  TextTable table(columns);
  long n = 0;
  for (const Empire& e : game.empires) {
    ++n;
    std::vector<std::string> row = {Num(n),
                                    EmpireStatus(e),
                                    DisplayName(FieldText(e.playerName)),
                                    DisplayName(FieldText(e.empireName)),
                                    Num(e.lastPlayed),
                                    Num(e.systemCount),
                                    Num(e.population)};
    if (wide) {
      row.insert(row.end(),
                 {RealText(e.resource1), RealText(e.resource2), RealText(e.rating), Num(e.score),
                  ShipsText(e.ships),
                  Num(e.shortRangeCount) + "/" + Num(e.midRangeCount) + "/" + Num(e.longRangeCount),
                  Num(e.assetTotal)});
    } else {
      row.push_back(Num(e.score));
    }
    table.AddRow(row);
  }
  out << "Empires:\n";
  table.Print(out, wide ? 0 : TextTable::kTerminalWidth);
}

std::string Installations(const Planet& p) {
  std::string text;
  text += p.shortRange != 0 ? 'S' : '-';
  text += p.midRange != 0 ? 'M' : '-';
  text += p.longRange != 0 ? 'L' : '-';
  return text;
}

void PrintSystems(const GameDir& game, bool wide, std::ostream& out) {
  std::vector<TextTable::Column> columns = {
      {"#"},      {"Owner"},  {"Population"}, {"Growth"},
      {"Yield1"}, {"Yield2"}, {"Factor"},     {"Ships F/D/L/H/B/A"}};
  if (wide) columns.insert(columns.end(), {{"Inst", Align::kLeft}, {"Assets"}});
  TextTable table(columns);
  long n = 0;
  for (const Planet& p : game.planets) {
    ++n;
    std::vector<std::string> row = {Num(n),
                                    p.owner == 0 ? "-" : Num(p.owner),
                                    Num(p.population),
                                    Num(p.growthRate),
                                    RealText(p.yield1),
                                    RealText(p.yield2),
                                    RealText(p.yieldFactor),
                                    ShipsText(p.ships)};
    if (wide) row.insert(row.end(), {Installations(p), Num(p.assets)});
    table.AddRow(row);
  }
  out << "Systems:\n";
  table.Print(out);
}

void PrintSquadrons(const GameDir& game, std::ostream& out) {
  TextTable table({{"Slot"},
                   {"Owner"},
                   {"Destination"},
                   {"Distance"},
                   {"Speed"},
                   {"Arrives", Align::kLeft},
                   {"Ships F/D/L/H/B/A"}});
  long n = 0;
  long inFlight = 0;
  for (const Squadron& q : game.squadrons) {
    ++n;
    if (q.owner <= 0) continue;
    ++inFlight;
    const auto run = ArrivalRun(q);
    const std::string arrives = !run        ? "never"
                                : *run == 1 ? "next run"
                                            : "in " + Num(*run) + " runs";
    table.AddRow({Num(n), Num(q.owner), Num(q.destination), Num(q.distance), Num(q.speed), arrives,
                  ShipsText(q.ships)});
  }
  out << "Squadrons: " << inFlight << " in flight, " << (n - inFlight) << " free slots\n";
  if (!table.Empty()) table.Print(out);
}

void PrintMessages(const GameDir& game, bool wide, std::ostream& out) {
  TextTable table({{"Slot"}, {"From"}, {"To"}, {"Text", Align::kLeft, true}});
  long n = 0;
  long stored = 0;
  for (const Message& m : game.messages) {
    ++n;
    if (m.to == 0) continue;
    ++stored;
    table.AddRow(
        {Num(n), m.from == 0 ? "game" : Num(m.from), Num(m.to), DisplayText(FieldText(m.text))});
  }
  out << "Messages: " << stored << " stored, " << (n - stored) << " free slots\n";
  if (!table.Empty()) table.Print(out, wide ? 0 : TextTable::kTerminalWidth);
}

}  // namespace

bool Shows(ShowSection asked, ShowSection section) {
  if (asked == ShowSection::kDefault) {
    return section == ShowSection::kDate || section == ShowSection::kEmpires;
  }
  return asked == section;
}

void PrintTables(const GameDir& game, ShowSection section, bool wide, std::ostream& out) {
  PrintCounts(game, out);
  if (game.interruptedRun && game.rollbackFailure.empty()) {
    out << "Note: " << kInterruptedRunNote << "; shown as it will be then.\n";
  } else if (game.interruptedRun) {
    out << "Note: the next vdnight cannot roll back the interrupted run (" << game.rollbackFailure
        << "); shown as far as it gets.\n";
  }
  if (Shows(section, ShowSection::kDate)) PrintDate(game, out);
  if (Shows(section, ShowSection::kEmpires)) PrintEmpires(game, wide, out);
  if (Shows(section, ShowSection::kSystems)) PrintSystems(game, wide, out);
  if (Shows(section, ShowSection::kSquadrons)) PrintSquadrons(game, out);
  if (Shows(section, ShowSection::kMessages)) PrintMessages(game, wide, out);
}

int Show(Fs& disk, const ToolCommand& command, std::ostream& out, std::ostream& err) {
  GameCopy copy = CopyGame(disk, command.dir, command.config);
  if (RefusedAtStartUp(copy, err)) return kExitFailure;
  const GameDir game = LoadGame(copy);
  if (command.config && !game.configFound) {
    err << "vdtool: no configuration file " << ShownOnOneLine(*command.config) << "\n";
    return kExitFailure;
  }
  if (command.json) {
    PrintJson(game, command.section, out);
  } else {
    PrintTables(game, command.section, command.wide, out);
  }
  return kExitSuccess;
}

}  // namespace vd
