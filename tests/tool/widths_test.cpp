// SPDX-License-Identifier: MIT
// What vdtool, vdnight and vdconv print for a person reads on an 80-column terminal.
#include <gtest/gtest.h>

#include <sstream>

#include "game/records.h"
#include "support/test_support.h"
#include "text/text_functions.h"
#include "tool/writers/table.h"

namespace vd {
namespace {

using test::RunProgram;
using test::TempDir;

// Terminal columns of a UTF-8 line: one a character.
size_t Columns(const std::string& line) {
  size_t n = 0;
  for (const char c : line) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

// The lines of a text that are wider than 80 columns.
std::string TooWide(const std::string& text) {
  std::istringstream in(text);
  std::string wide;
  for (std::string line; std::getline(in, line);) {
    // Returning the lines with their widths, not a bool, lets a failed comparison with "" print
    // what is too wide.
    if (Columns(line) > 80) wide += std::to_string(Columns(line)) + ": " + line + "\n";
  }
  return wide;
}

TEST(Widths, EveryHelpFitsEightyColumns) {
  TempDir tmp;
  const std::vector<std::pair<const char*, std::vector<std::string>>> helps = {
      {VDTOOL_PATH, {"--help"}},
      {VDTOOL_PATH, {"new", "--help"}},
      {VDTOOL_PATH, {"show", "--help"}},
      {VDTOOL_PATH, {"check", "--help"}},
      {VDTOOL_PATH, {"rehearse", "--help"}},
      {VDTOOL_PATH, {"standings", "--help"}},
      {VDTOOL_PATH, {"history", "--help"}},
      {VDNIGHT_PATH, {"--help"}},
      {VDCONV_PATH, {"--help"}}};
  for (const auto& [program, args] : helps) {
    SCOPED_TRACE(std::string(program) + " " + args[0]);
    const auto help = RunProgram(program, args, tmp.Path());
    EXPECT_EQ(help.status, 0);
    // Empty output would pass the width check below, so the help must also have some substance.
    EXPECT_GT(help.out.size(), 100u);
    EXPECT_EQ(TooWide(help.out), "");
  }
}

// The longest names the records hold (code page 437 letters among them) and full messages,
// in a busy galaxy: the tables still fit, and --wide shows every name whole.
TEST(Widths, TablesFitEightyColumnsUnlessWide) {
  TempDir tmp;
  ASSERT_EQ(RunProgram(VDTOOL_PATH,
                       {"new", "g", "--systems", "300", "--empires", "40", "--players", "30",
                        "--fleets", "busy", "--seed", "8"},
                       tmp.Path())
                .status,
            0);
  const std::string player = "Player \x8E\x99\x9A with the longest nam";  // 31 bytes
  const std::string empire = "Empire of the Far Reach";                   // 23 + 1
  ASSERT_EQ(player.size(), 31u);
  std::string records = test::ReadFile(tmp / "g/Empire.vda");
  // A partial record at the end of the file is left as it is.
  for (size_t at = 0; at + Empire::kLength <= records.size(); at += Empire::kLength) {
    Empire e = Empire::Decode(records.substr(at, Empire::kLength));
    // Whether a slot is free is read from its player name, so storing a name in one would change
    // what the slot is.
    if (IsFreeSlot(e.playerName)) continue;
    StoreField(e.playerName, player);
    // Division and remainder come before the addition: record 0 gets 'A', record 25 'Z' and record
    // 26 'A' again, so names can repeat.
    StoreField(e.empireName, empire + static_cast<char>('A' + at / Empire::kLength % 26));
    // The replacement must be exactly kLength bytes, or every later record would shift off its
    // offset.
    records.replace(at, Empire::kLength, e.Encode());
  }
  test::WriteFile(tmp / "g/Empire.vda", records);
  std::string messages = test::ReadFile(tmp / "g/Message.Vda");
  for (size_t at = 0; at + Message::kLength <= messages.size(); at += Message::kLength) {
    Message m = Message::Decode(messages.substr(at, Message::kLength));
    StoreField(m.text, std::string(80, 'm'));
    messages.replace(at, Message::kLength, m.Encode());
  }
  test::WriteFile(tmp / "g/Message.Vda", messages);

  // The same name as the tool prints it, in UTF-8: still 31 columns, but 34 bytes, since each of
  // the three letters takes two.
  const std::string shownPlayer = "Player \u00C4\u00D6\u00DC with the longest nam";
  const std::vector<std::vector<std::string>> commands = {{"show", "g"},
                                                          {"show", "g", "systems"},
                                                          {"show", "g", "squadrons"},
                                                          {"show", "g", "messages"},
                                                          {"standings", "g", "--all"},
                                                          {"rehearse", "g", "--seed", "3"}};
  for (std::vector<std::string> args : commands) {
    SCOPED_TRACE(testing::PrintToString(args));
    const auto fitted = RunProgram(VDTOOL_PATH, args, tmp.Path());
    ASSERT_EQ(fitted.status, 0) << fitted.err;
    // The rehearsal's console and news lines are the game's own; its tables fit.
    if (args[0] != "rehearse") {
      EXPECT_EQ(TooWide(fitted.out), "");
    } else {
      // If the heading is missing, find gives npos and substr throws, so the test fails instead of
      // measuring nothing.
      EXPECT_EQ(TooWide(fitted.out.substr(fitted.out.find("\nStandings"))), "");
    }
    args.push_back("--wide");
    const auto wide = RunProgram(VDTOOL_PATH, args, tmp.Path());
    ASSERT_EQ(wide.status, 0) << wide.err;
    // The index is valid for the plain "show g" only because --wide was appended above, making it
    // args[2]. These two tables are checked for fit and exit status alone.
    if (args[2] == "squadrons" || args[2] == "systems") continue;
    const std::string whole = args[2] == "messages" ? std::string(80, 'm') : shownPlayer;
    EXPECT_NE(wide.out.find(whole), std::string::npos);
    EXPECT_EQ(fitted.out.find(whole), std::string::npos);
    EXPECT_NE(fitted.out.find(TextTable::kTrimMarker), std::string::npos);
  }
}

TEST(Widths, TrimToWidthCutsCharactersNotBytes) {
  EXPECT_EQ(TrimToWidth("Ann", 8), "Ann");
  EXPECT_EQ(TrimToWidth("12345678", 8), "12345678");
  // The marker counts towards the width: seven characters and the ellipsis make eight columns.
  EXPECT_EQ(TrimToWidth("123456789", 8), "1234567\u2026");
  EXPECT_EQ(TrimToWidth("\u00C4\u00D6\u00DC\u00C4\u00D6\u00DC\u00C4\u00D6\u00DC", 4),
            "\u00C4\u00D6\u00DC\u2026");
  // With no columns at all, even the marker is left out.
  EXPECT_EQ(TrimToWidth("abc", 0), "");
}

}  // namespace
}  // namespace vd
