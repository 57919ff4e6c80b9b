// SPDX-License-Identifier: MIT
// Tests of reading text files.
#include "text/text_source.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "platform/failure.h"

namespace vd {
namespace {

using namespace std::string_literals;  // fixtures hold NUL bytes

std::vector<std::string> AllLines(TextSource& source) {
  std::vector<std::string> lines;
  while (!source.AtEnd()) lines.push_back(source.ReadLine());
  return lines;
}

void ExpectPastEnd(TextSource& source, bool number, const std::string& place) {
  try {
    if (number) {
      source.ReadNumber();
    } else {
      source.ReadLine();
    }
    ADD_FAILURE() << "no failure";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.Text(), "Input past end of file");
    EXPECT_EQ(failure.Place(), place);
  }
}

TEST(ReadLine, SplitsLinesByTheCrRules) {
  struct Case {
    std::string bytes;
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      {"one\r\ntwo\r\n", {"one", "two"}},
      {"one\r\ntwo", {"one", "two"}},
      {"\r\n", {""}},
      {"A\rB\r", {"A", "B"}},
      {"A\r\r\nB", {"A", "", "B"}},
      {"A\r\n\nB\r\n", {"A", "\nB"}},
      {"A\nB\r\n", {"A\nB"}},
      {"A\n\rB\r\nC", {"A\n\rB", "C"}},
      {"A\n\r\nB\r", {"A\n\r\nB"}},
      {"A\0B\r\n\0\r\n"s, {"AB", ""}},
      {"A\r\nB\x1a\r\nC\r\n", {"A", "B"}},
      {"\x1a"
       "A\r\n",
       {}},
      {"", {}},
      {"\xC9\xCD\x1b[1;32m\r\n", {"\xC9\xCD\x1b[1;32m"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    TextSource source(c.bytes);
    EXPECT_EQ(AllLines(source), c.lines);
  }
}

// Files from boards and editors on other systems: CR LF, a lone CR and a lone LF each end a
// line; NUL bytes are still dropped and Ctrl-Z still ends the file.
TEST(ReadLine, AnyLineEndEndsALineOfABoardsFile) {
  struct Case {
    std::string bytes;
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      {"one\r\ntwo\r\n", {"one", "two"}},
      {"one\ntwo\n", {"one", "two"}},
      {"one\rtwo", {"one", "two"}},
      {"A\nB\r\nC\n", {"A", "B", "C"}},
      {"A\r\n\nB\r\n", {"A", "", "B"}},
      {"A\n\rB", {"A", "", "B"}},
      {"A\r\r\nB", {"A", "", "B"}},
      {"A\n\r\nB\r", {"A", "", "B"}},
      {"A\0B\r\n\0\n"s, {"AB", ""}},
      {"A\r\0\nB\r\0\0\nC"s, {"A", "B", "C"}},
      {"A\r\0B"s, {"A", "B"}},
      {"A\nB\x1a\nC\n", {"A", "B"}},
      {"\x1a"
       "A\n",
       {}},
      {"", {}},
      {"\n", {""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    TextSource source(c.bytes, "", LineEnds::kAny);
    EXPECT_EQ(AllLines(source), c.lines);
  }
}

// A file all CR LF, all CR or all LF reads with either rules the same, line for line and
// number for number.
TEST(TextSource, BoardRulesReadUniformFilesAsTheDosRulesDo) {
  const std::vector<std::string> files = {
      "C:\\BBS\r\n25 systems\r\n4,5\r\n\r\n  7  \r\nA\0B\r\nlast", "one\rtwo\r3\r\r",
      "C:\\BBS\n25 systems\n4,5\n\n  7  \nA\0B\nlast\n"s, "12 apples\r\n&H1F\r\n,\r\nx\x1atail"};
  for (const std::string& bytes : files) {
    SCOPED_TRACE(testing::PrintToString(bytes));
    for (size_t pick = 0; pick < 3; ++pick) {
      TextSource dos(bytes, "", LineEnds::kDos);
      TextSource any(bytes, "", LineEnds::kAny);
      while (!dos.AtEnd()) {
        ASSERT_FALSE(any.AtEnd());
        EXPECT_EQ(any.RestOfLine(), dos.RestOfLine());
        if (pick == 0) {
          EXPECT_EQ(any.ReadLine(), dos.ReadLine());
        } else if (pick == 1) {
          EXPECT_EQ(any.ReadNumberItem(), dos.ReadNumberItem());
          EXPECT_EQ(any.LastReadEndedLine(), dos.LastReadEndedLine());
        } else {
          EXPECT_EQ(any.ReadLine(), dos.ReadLine());
          if (dos.AtEnd()) break;
          EXPECT_EQ(any.ReadNumber(), dos.ReadNumber());
        }
      }
      EXPECT_TRUE(any.AtEnd());
    }
  }
}

TEST(ReadNumber, ABoardsLoneLfEndsTheItemAndItsLine) {
  TextSource source("1\n2\r\n5\nname\n", "", LineEnds::kAny);
  EXPECT_EQ(source.ReadNumber(), 1);
  EXPECT_TRUE(source.LastReadEndedLine());
  EXPECT_EQ(source.ReadNumber(), 2);
  EXPECT_EQ(source.ReadNumber(), 5);
  EXPECT_EQ(source.ReadLine(), "name");
  EXPECT_TRUE(source.AtEnd());
}

TEST(ReadLine, AtTheEndIsInputPastEndOfFile) {
  TextSource source("last line", "ReadConfig");
  EXPECT_EQ(source.ReadLine(), "last line");
  EXPECT_TRUE(source.AtEnd());
  ExpectPastEnd(source, false, "ReadConfig");
  ExpectPastEnd(source, true, "ReadConfig");

  TextSource cut("A\r\n\x1a", "Chain");
  EXPECT_EQ(cut.ReadLine(), "A");
  ExpectPastEnd(cut, false, "Chain");
}

TEST(ReadLine, FileWithoutAnyCrUsesLfAsLineEnd) {
  TextSource unix("one\n\ntwo\nthree");
  EXPECT_EQ(AllLines(unix), (std::vector<std::string>{"one", "", "two", "three"}));
}

TEST(ReadNumber, ConsumesItsItemAndLineEnd) {
  TextSource source("10\r\nname\r\n");
  EXPECT_EQ(source.ReadNumber(), 10);
  EXPECT_EQ(source.ReadLine(), "name");
  EXPECT_TRUE(source.AtEnd());
}

TEST(ReadNumber, ItemsEndAtBlankCommaOrCr) {
  struct Case {
    std::string bytes;
    std::vector<double> numbers;
  };
  const std::vector<Case> cases = {
      {"1,2, 3\r\n", {1, 2, 3}},
      {"  42  \r\n7", {42, 7}},
      {"\r\n7\r\n", {0, 7}},
      {"3\r4", {3, 4}},
      {"1\n2\r\n5", {12, 5}},  // a CR elsewhere, so the LF is not a
                               // line end
      {"&H1F\r\n2.5", {31, 2.5}},
      {"-1.5E2 ,8", {-150, 8}},
      {"12abc,4", {12, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    TextSource source(c.bytes);
    std::vector<double> numbers;
    while (!source.AtEnd()) numbers.push_back(source.ReadNumber());
    EXPECT_EQ(numbers, c.numbers);
  }
}

TEST(ReadNumber, WordsAfterTheNumberAreLeftForTheNextRead) {
  TextSource source("30 systems in the galaxy\r\nEmpire\r\n");
  EXPECT_EQ(source.ReadNumber(), 30);
  EXPECT_EQ(source.ReadLine(), "systems in the galaxy");
  EXPECT_EQ(source.ReadLine(), "Empire");
  EXPECT_TRUE(source.AtEnd());
}

TEST(ReadNumber, AtTheEndIsInputPastEndOfFile) {
  TextSource source("5", "ReadConfig");
  EXPECT_EQ(source.ReadNumber(), 5);
  ExpectPastEnd(source, true, "ReadConfig");
}

// The same reads on a file and on its twin with Unix line ends.
TEST(TextSource, LfOnlyFileReadsLikeItsCrLfTwin) {
  const std::string crlf = "C:\\BBS\\GAME\r\n25 systems\r\n4\r\n\r\nBulletin.ans\r\n1,2\r\nlast";
  std::string lf = crlf;
  for (size_t at; (at = lf.find('\r')) != std::string::npos;) lf.erase(at, 1);

  using Item = std::variant<std::string, double>;
  const auto script = [](const std::string& bytes) {
    TextSource source(bytes);
    std::vector<Item> items;
    items.emplace_back(source.ReadLine());
    items.emplace_back(source.ReadNumber());
    items.emplace_back(source.ReadLine());
    items.emplace_back(source.ReadNumber());
    items.emplace_back(source.ReadNumber());
    items.emplace_back(source.ReadLine());
    items.emplace_back(source.ReadNumber());
    items.emplace_back(source.ReadNumber());
    items.emplace_back(source.ReadLine());
    items.emplace_back(source.AtEnd() ? 1.0 : 0.0);
    return items;
  };
  const std::vector<Item> expected = {"C:\\BBS\\GAME", 25.0, "systems", 4.0,    0.0,
                                      "Bulletin.ans",  1.0,  2.0,       "last", 1.0};
  EXPECT_EQ(script(crlf), expected);
  EXPECT_EQ(script(lf), expected);
}

}  // namespace
}  // namespace vd

namespace vd {
namespace {

TEST(ReadNumberItem, TellsWhatStaysOnTheLine) {
  TextSource source("12 apples\r\n7,8\r\n9\r\n");
  EXPECT_EQ(source.ReadNumberItem(), "12");
  EXPECT_FALSE(source.LastReadEndedLine());
  EXPECT_EQ(source.RestOfLine(), "apples");
  EXPECT_EQ(source.ReadLine(), "apples");
  EXPECT_EQ(source.ReadNumber(), 7);
  EXPECT_FALSE(source.LastReadEndedLine());
  EXPECT_EQ(source.RestOfLine(), "8");
  EXPECT_EQ(source.ReadNumber(), 8);
  EXPECT_TRUE(source.LastReadEndedLine());
  EXPECT_EQ(source.ReadNumberItem(), "9");
  EXPECT_TRUE(source.LastReadEndedLine());
}

}  // namespace
}  // namespace vd
