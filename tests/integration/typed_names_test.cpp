// SPDX-License-Identifier: MIT
// Two months of a new galaxy whose players typed control bytes into their empire names (a
// Ctrl-Z that ends a file for every board, a form feed, a bell, a backspace). Nothing built from
// a name may carry them into the news, the messages, the console or the bulletins.
#include <gtest/gtest.h>

#include <cctype>
#include <set>

#include "game/records.h"
#include "support/test_support.h"
#include "text/text_functions.h"

namespace vd {
namespace {

using test::ReadFile;
using test::RunProgram;
using test::TempDir;
using test::WriteFile;

std::string Typed(int n) {
  return std::string("Emp\x1a") + static_cast<char>('0' + n) + "\x0cX\x07\x08";
}

// All 25 bytes of the name as the game writes it into its texts.
std::string Safe(int n) {
  return "Emp " + std::string(1, static_cast<char>('0' + n)) + " X  " + std::string(16, ' ');
}

std::string EmpireRecord(const std::string& file, int n) {
  return file.substr(static_cast<size_t>(n - 1) * Empire::kLength, Empire::kLength);
}

// Where bytes below 32 occur other than in the line ends and, when allowed, in the colour
// sequences ESC [ digits and semicolons m; empty when there is none.
std::string StrayControlBytes(const std::string& bytes, const std::string& lineEnd,
                              bool colours = false) {
  std::string found;
  for (size_t i = 0; i < bytes.size(); ++i) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (b >= 32) continue;
    if (!lineEnd.empty() && bytes.compare(i, lineEnd.size(), lineEnd) == 0) {
      i += lineEnd.size() - 1;
      continue;
    }
    if (b == 0x1b && colours && i + 1 < bytes.size() && bytes[i + 1] == '[') {
      size_t end = i + 2;
      while (end < bytes.size() &&
             (std::isdigit(static_cast<unsigned char>(bytes[end])) || bytes[end] == ';')) {
        ++end;
      }
      if (end < bytes.size() && bytes[end] == 'm') {
        i = end;
        continue;
      }
    }
    found += "byte " + std::to_string(b) + " at " + std::to_string(i) + "; ";
  }
  return found;
}

struct Battle {
  int empire = 0;    // the attacker, found by its safe name
  std::string news;  // the news line the same battle must have written
};

// A console battle line, read back into its attacker and its news line.
Battle ReadBattle(const std::string& line) {
  const std::string start = "    Battle!";
  const std::string captured = " was captured by ";
  const std::string defeated = " was defeated at system #";
  EXPECT_EQ(line.substr(0, start.size()), start) << line;
  const std::string rest = line.substr(start.size());
  std::string name;
  std::string news;
  if (const size_t at = rest.find(captured); rest.starts_with(" System #") && at != rest.npos) {
    const std::string system = rest.substr(9, at - 9);
    name = rest.substr(at + captured.size());
    news = "@X0A System #" + system + captured + name + "@X0B";
  } else if (const size_t at = rest.find(defeated); at != rest.npos) {
    name = rest.substr(1, at - 1);
    news = " @X0C" + name + rest.substr(at);
  }
  for (int n = 1; n <= 4; ++n) {
    if (name == Safe(n)) return {n, news};
  }
  ADD_FAILURE() << "no safe name in: " << line;
  return {};
}

std::vector<std::string> ConsoleLines(const std::string& out) {
  std::vector<std::string> lines;
  size_t from = 0;
  for (size_t end; (end = out.find('\n', from)) != out.npos; from = end + 1) {
    lines.push_back(out.substr(from, end - from));
  }
  return lines;
}

TEST(TypedNames, ControlBytesInNamesReachNoTextAndNoNewsIsLost) {
  TempDir root;
  const std::string dir = root / "cz";
  const auto made =
      RunProgram(VDTOOL_PATH,
                 {"new", dir, "--systems", "30", "--empires", "5", "--players", "4", "--seed", "7"},
                 root.Path());
  ASSERT_EQ(made.status, 0) << made.err;
  std::string empires = ReadFile(dir + "/Empire.vda");
  for (int n = 1; n <= 4; ++n) {
    Empire e = Empire::Decode(EmpireRecord(empires, n));
    StoreField(e.empireName, Typed(n));
    empires.replace(static_cast<size_t>(n - 1) * Empire::kLength, Empire::kLength, e.Encode());
  }
  WriteFile(dir + "/Empire.vda", empires);

  // Month 1: every player's first squadron fights.
  const auto month1 = RunProgram(VDNIGHT_PATH, {"vorandia.cfg"}, dir);
  ASSERT_EQ(month1.status, 0) << month1.err;
  EXPECT_EQ(StrayControlBytes(month1.out, "\n"), "") << "console";
  std::string expectedToday = "January 3001 \r\n" + std::string(60, '~') + "\r\n";
  std::set<int> attackers;
  size_t battles = 0;
  for (const std::string& line : ConsoleLines(month1.out)) {
    if (line.find("Battle!") == line.npos) continue;
    const Battle battle = ReadBattle(line);
    ++battles;
    attackers.insert(battle.empire);
    expectedToday += battle.news + "\r\n";
  }
  ASSERT_EQ(battles, 4u) << month1.out;
  ASSERT_EQ(attackers, (std::set<int>{1, 2, 3, 4})) << month1.out;
  const std::string today1 = ReadFile(dir + "/Today.Vda");
  EXPECT_EQ(today1, expectedToday);

  const std::string messages = ReadFile(dir + "/Message.Vda");
  ASSERT_EQ(messages.size() % Message::kLength, 0u);
  size_t stored = 0;
  for (size_t at = 0; at < messages.size(); at += Message::kLength) {
    const Message m = Message::Decode(messages.substr(at, Message::kLength));
    if (m.to == 0) continue;
    ++stored;
    EXPECT_EQ(StrayControlBytes(FieldText(m.text), ""), "") << FieldText(m.text);
  }
  EXPECT_GE(stored, 4u);  // one to each attacker at least

  // Month 2: yesterday's news is the whole of month 1's.
  const auto month2 = RunProgram(VDNIGHT_PATH, {"vorandia.cfg"}, dir);
  ASSERT_EQ(month2.status, 0) << month2.err;
  EXPECT_EQ(ReadFile(dir + "/Yesterdy.Vda"), today1);
  EXPECT_EQ(StrayControlBytes(ReadFile(dir + "/Today.Vda"), "\r\n"), "");
  EXPECT_EQ(StrayControlBytes(month2.out, "\n"), "") << "console";

  const std::string plain = ReadFile(dir + "/vdbull.txt");
  const std::string ansi = ReadFile(dir + "/vdbull.ans");
  EXPECT_EQ(StrayControlBytes(plain, "\r\n"), "") << "plain bulletin";
  EXPECT_EQ(StrayControlBytes(ansi, "\r\n", true), "") << "ANSI bulletin";

  // The records keep what the players typed; each live empire is listed under its safe name.
  const std::string after = ReadFile(dir + "/Empire.vda");
  for (int n = 1; n <= 4; ++n) {
    const Empire e = Empire::Decode(EmpireRecord(after, n));
    if (IsEliminatedPlayer(e.playerName)) continue;
    EXPECT_EQ(FieldText(e.empireName), Typed(n) + std::string(16, ' ')) << n;
    EXPECT_NE(plain.find(Safe(n)), plain.npos) << n;
    EXPECT_NE(ansi.find("\x1b[36m" + Safe(n) + "\x1b[35m"), ansi.npos) << n;
  }
}

}  // namespace
}  // namespace vd
