// SPDX-License-Identifier: MIT
// A journal in the game directory is outside input: whoever can write the directory can write
// one. vdnight (often root, from cron) must never let it reach a file outside the game, and a
// journal that never reached the disk whole must not cost the game its month.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "game/journal.h"
#include "support/game_builder.h"
#include "support/test_support.h"
#include "tool/tool_run.h"

namespace vd {
namespace {

using test::ReadFile;
using test::RunProgram;
using test::Snapshot;
using test::TempDir;
using test::WriteFile;

TEST(PlantedJournal, NothingOutsideTheGameIsWrittenCreatedOrDeleted) {
  TempDir tmp;
  const std::string game = tmp / "game";
  std::filesystem::create_directory(game);
  test::GameBuilder::Quiet().WriteTo(game);
  WriteFile(tmp / "keep.txt", "keep");
  WriteFile(tmp / "del.txt", "del");
  std::map<std::string, JournalEntry> entries;
  entries["Date.Vda"] = JournalEntry("Date.Vda", true, "old date");
  entries["../keep.txt"] = JournalEntry("../keep.txt", true, "overwritten");
  entries["../del.txt"] = JournalEntry("../del.txt", false, "");
  entries[tmp / "new.txt"] = JournalEntry(tmp / "new.txt", true, "created");
  WriteFile(game + "/vdnight.journal", EncodeJournal(entries));
  const auto before = Snapshot(tmp.Path());

  const auto night = RunProgram(VDNIGHT_PATH, {"vd.cfg"}, game);
  EXPECT_EQ(night.status, 1);
  const std::string line =
      "Bad file name in module VDNIGHT at address rolling back vdnight.journal: it names "
      "../del.txt, which is no file of this game; nothing was changed (find out who wrote the "
      "journal, then delete it)\n";
  EXPECT_EQ(night.err, line);
  EXPECT_EQ(night.out, "");
  EXPECT_EQ(Snapshot(tmp.Path()), before);

  // check and show say what vdnight says, and touch nothing either.
  const auto checked = test::Tool({"check", game, game + "/vd.cfg"});
  EXPECT_EQ(checked.status, 1);
  EXPECT_NE(checked.out.find("\nstop: " + line), std::string::npos) << checked.out;
  EXPECT_EQ(checked.out.find("will be rolled back"), std::string::npos) << checked.out;
  const auto shown = test::Tool({"show", game, "--config", game + "/vd.cfg"});
  EXPECT_NE(shown.out.find(line.substr(0, line.size() - 1)), std::string::npos) << shown.out;
  EXPECT_EQ(Snapshot(tmp.Path()), before);
}

// The same journal, but Date.Vda is a link out of the game directory: only the disk shows it,
// so check must judge there too.
TEST(PlantedJournal, ALinkOutOfTheGameDirectoryIsRefusedByVdnightAndByCheck) {
  TempDir tmp;
  const std::string game = tmp / "game";
  std::filesystem::create_directory(game);
  test::GameBuilder::Quiet().WriteTo(game);
  std::filesystem::rename(game + "/Date.Vda", tmp / "elsewhere");
  std::filesystem::create_symlink(tmp / "elsewhere", game + "/Date.Vda");
  std::map<std::string, JournalEntry> entries;
  entries["Date.Vda"] = JournalEntry("Date.Vda", true, "old date");
  WriteFile(game + "/vdnight.journal", EncodeJournal(entries));
  const auto before = Snapshot(tmp.Path());

  const auto night = RunProgram(VDNIGHT_PATH, {"vd.cfg"}, game);
  EXPECT_EQ(night.status, 1);
  EXPECT_NE(night.err.find("it names Date.Vda, which is no file of this game"), std::string::npos)
      << night.err;
  const auto checked = test::Tool({"check", game, game + "/vd.cfg"});
  EXPECT_EQ(checked.status, 1);
  EXPECT_NE(checked.out.find("\nstop: " + night.err), std::string::npos) << checked.out;
  const auto rehearsed = test::Tool({"rehearse", game, game + "/vd.cfg"});
  EXPECT_EQ(rehearsed.status, 1);
  EXPECT_NE(rehearsed.out.find(night.err), std::string::npos) << rehearsed.out;
  EXPECT_EQ(Snapshot(tmp.Path()), before);
}

// Power lost while the journal was written, before its seal: a page of it never reached the
// disk. The game files were never touched, so the month runs as if there were no journal.
TEST(PlantedJournal, AJournalThatLostAPageBeforeItsSealIsDiscardedAndTheMonthRuns) {
  TempDir dir;
  test::GameBuilder::Quiet().WriteTo(dir.Path());
  TempDir clean;
  test::GameBuilder::Quiet().WriteTo(clean.Path());
  std::map<std::string, JournalEntry> entries;
  entries["Date.Vda"] = JournalEntry("Date.Vda", true, std::string(5000, 'd'));
  std::string journal = EncodeJournal(entries);
  const JournalSeal seal = SealJournal(journal.size());
  journal.replace(seal.offset, seal.bytes.size(), seal.bytes.size(), '\0');
  journal.replace(4096, journal.size() - 4096, journal.size() - 4096, '\0');
  WriteFile(dir / "vdnight.journal", journal);

  const auto night = RunProgram(VDNIGHT_PATH, {"--seed", "1", "vd.cfg"}, dir.Path());
  const auto expected = RunProgram(VDNIGHT_PATH, {"--seed", "1", "vd.cfg"}, clean.Path());
  EXPECT_EQ(night.status, 0) << night.err;
  EXPECT_EQ(night.out, expected.out);
  EXPECT_EQ(Snapshot(dir.Path()), Snapshot(clean.Path()));
}

}  // namespace
}  // namespace vd
