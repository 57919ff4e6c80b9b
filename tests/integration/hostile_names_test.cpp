// SPDX-License-Identifier: MIT
// Names with control bytes or bytes that are not UTF-8 (another user may choose the names in a
// game directory, a sysop may mistype one): every failure line and stop: line stays one line
// with the bytes shown escaped, and the JSON stays valid.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace vd {
namespace {

const std::string kBefore = std::string(VD_FIXTURE_DIR) + "/same_bytes/before";

// Every line of `text` (each ending in a line end) holds no control byte but ESC-free text.
bool PlainLines(const std::string& text) {
  if (text.empty() || text.back() != '\n') return false;
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if ((byte < 32 && text[i] != '\n') || byte == 127) return false;
  }
  return true;
}

size_t Lines(const std::string& text) {
  size_t n = 0;
  for (const char c : text) n += c == '\n';
  return n;
}

TEST(HostileNames, FailureLinesShowControlBytesEscapedOnOneLine) {
  test::TempDir dir;
  for (const auto& [name, bytes] : test::Snapshot(kBefore)) test::WriteFile(dir / name, bytes);
  struct Case {
    std::string program;
    std::vector<std::string> args;
    std::string line;  // the whole of standard error
  };
  const std::vector<Case> cases = {
      {VDNIGHT_PATH,
       {"no\nFile not found in module VDNIGHT at address x.cfg"},
       "File not found in module VDNIGHT at address ReadConfig, NO\\nFILE NOT FOUND IN MODULE "
       "VDNIGHT AT ADDRESS X.CFG\n"},
      {VDCONV_PATH,
       {"a\x1b[2J/", "b/"},
       "Path not found in module VDCONV at address A\\x1b[2J/CHAIN.TXT\n"},
      {VDTOOL_PATH,
       {"show", "/no\r\nstop: forged"},
       "vdtool: no game directory /no\\r\\nstop: forged\n"},
      {VDTOOL_PATH,
       {"check", "/no\nstop: forged"},
       "vdtool: no game directory /no\\nstop: forged\n"},
      {VDTOOL_PATH,
       {"show", dir.Path(), "--config", "x\ty\n"},
       "vdtool: no configuration file x\\ty\\n\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const test::ProgramResult run = test::RunProgram(c.program, c.args, dir.Path());
    EXPECT_NE(run.status, 0);
    EXPECT_EQ(run.err, c.line);
  }
}

// A bulletin in a directory whose name holds a terminal's escape sequence: vdnight's failure
// line and check's stop: line name it escaped, each on one line.
TEST(HostileNames, AStopLineShowsTheNameEscaped) {
  test::TempDir dir;
  for (const auto& [name, bytes] : test::Snapshot(kBefore)) test::WriteFile(dir / name, bytes);
  std::string config = test::ReadFile(dir / "vorandia.cfg");
  const std::string plain = "vdbull.txt\r\n";
  config.replace(config.find(plain), plain.size(), "no\x1b]0;owned\x07\\vdbull.txt\r\n");
  test::WriteFile(dir / "vorandia.cfg", config);
  // A FIFO where the bulletin belongs: a file the run refuses, naming it.
  ASSERT_EQ(mkdir((dir / "no\x1b]0;owned\x07").c_str(), 0755), 0);
  ASSERT_EQ(mkfifo((dir / "no\x1b]0;owned\x07/vdbull.txt").c_str(), 0644), 0);
  const test::ProgramResult night = test::RunProgram(VDNIGHT_PATH, {"vorandia.cfg"}, dir.Path());
  EXPECT_EQ(night.status, 1);
  EXPECT_EQ(night.err.rfind("Path/File access error in module VDNIGHT at address ", 0), 0u)
      << night.err;
  EXPECT_NE(night.err.find("no\\x1b]0;owned\\x07/vdbull.txt"), std::string::npos) << night.err;
  EXPECT_TRUE(PlainLines(night.err)) << night.err;
  EXPECT_EQ(Lines(night.err), 1u);
  const test::ProgramResult check = test::RunProgram(VDTOOL_PATH, {"check", "."}, dir.Path());
  EXPECT_EQ(check.status, 1);
  EXPECT_NE(check.out.find("\nstop: Path/File access error in module VDNIGHT at address "),
            std::string::npos)
      << check.out;
  EXPECT_NE(check.out.find("no\\x1b]0;owned\\x07/vdbull.txt\n"), std::string::npos) << check.out;
  EXPECT_TRUE(PlainLines(check.out)) << check.out;
}

// A game directory whose name is not UTF-8 (Latin-1, with a line end in it): the JSON reports
// parse, and give each such byte as the character of its value.
TEST(HostileNames, JsonOfADirectoryNamedInLatin1IsValid) {
  test::TempDir board;
  const std::string dir = board / "Gal\xE9\n";
  ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
  for (const auto& [name, bytes] : test::Snapshot(kBefore))
    test::WriteFile(dir + "/" + name, bytes);
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"rehearse", dir, "--json", "--seed", "1"}, {"show", dir, "--json"}}) {
    SCOPED_TRACE(args[0]);
    const test::ProgramResult run = test::RunProgram(VDTOOL_PATH, args, board.Path());
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_TRUE(nlohmann::json::accept(run.out)) << run.out;
    if (args[0] == "rehearse") {
      EXPECT_EQ(nlohmann::json::parse(run.out).at("directory"), board.Path() + "/Gal\xC3\xA9\n");
    }
  }
}

}  // namespace
}  // namespace vd
