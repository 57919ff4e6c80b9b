// SPDX-License-Identifier: MIT
// The readers of outside input behind one entry point, for the fuzzer and its seeds' replay.
#include "fuzz/readers.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <stdexcept>
#include <string>

#include "conv/chain_txt.h"
#include "conv/door_sys.h"
#include "game/config.h"
#include "game/records.h"
#include "game/store.h"
#include "maint/maintenance.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/failure.h"
#include "platform/memory_fs.h"
#include "platform/random.h"
#include "text/number_text.h"
#include "text/parse_number.h"
#include "text/text_source.h"

namespace vd {

namespace {

void ReadConfigLines(const std::string& bytes) {
  const Config config = ParseConfig(bytes);
  NumberText(config.numSystems);
  NumberText(config.numEmpires);
  MemoryFs fs;
  CheckConfigForRun(fs, config, "vd.cfg");
}

void ConvertChain(const std::string& bytes) { DoorSysBytes(ReadChainLines(bytes)); }

// Lines and numbers in the order the input's own bytes choose, until the source ends.
void ReadTextSource(const std::string& bytes) {
  TextSource source(bytes, "fuzz");
  for (size_t i = 0; !source.AtEnd(); ++i) {
    switch (static_cast<unsigned char>(bytes[i % bytes.size()]) % 3) {
      case 0:
        source.ReadLine();
        break;
      case 1:
        NumberText(static_cast<float>(source.ReadNumber()));
        break;
      default:
        source.ReadNumberItem();
        source.RestOfLine();
        break;
    }
  }
}

void PrintNumber(const std::string& bytes) {
  const double value = ParseNumber(bytes);
  NumberText(static_cast<float>(value));
}

// Every record type decoded from the input and encoded again: the bytes must come back.
template <typename Record>
void RoundTrip(const std::string& bytes) {
  for (size_t at = 0; at + Record::kLength <= bytes.size(); at += Record::kLength) {
    const std::string record = bytes.substr(at, Record::kLength);
    if (Record::Decode(record).Encode() != record) throw std::logic_error("record changed");
  }
}

void DecodeRecords(const std::string& bytes) {
  RoundTrip<Empire>(bytes);
  RoundTrip<Planet>(bytes);
  RoundTrip<Squadron>(bytes);
  RoundTrip<GameDate>(bytes);
  RoundTrip<Message>(bytes);
  for (size_t at = 0; at + 4 <= bytes.size(); at += 4) {
    float x = 0;
    std::memcpy(&x, bytes.data() + at, sizeof x);
    NumberText(x);
  }
}

// A small disk: no file grows past a megabyte ("Disk full"), as a real disk stops a journal
// whose lengths are made up long before memory would run out.
class SmallDisk : public MemoryFs {
 public:
  void Write(const std::string& path, const std::string& bytes) override {
    Fits(path, bytes.size());
    MemoryFs::Write(path, bytes);
  }
  void Append(const std::string& path, const std::string& bytes) override {
    Fits(path, (Kind(path) == EntryKind::kFile ? Size(path) : 0) + bytes.size());
    MemoryFs::Append(path, bytes);
  }
  void WriteAt(const std::string& path, uint64_t offset, std::string_view bytes) override {
    Fits(path, offset + bytes.size());
    MemoryFs::WriteAt(path, offset, bytes);
  }
  void Truncate(const std::string& path, uint64_t length) override {
    Fits(path, length);
    MemoryFs::Truncate(path, length);
  }

 private:
  static void Fits(const std::string& path, uint64_t size) {
    if (size > (1u << 20)) Fail(FailureText::kDiskFull, path);
  }
};

// A journal as the next start rolls it back: read, confined and applied to a small game. A
// failure line (a journal damaged, or naming a file outside the game) is a correct answer.
void RollBack(const std::string& journal) {
  SmallDisk fs;
  fs.AddFile(kEmpireFile, std::string(300, 'e'));
  fs.AddFile(kTodayFile, "news\r\n");
  fs.AddFile(GameStore::kJournalName, journal);
  GameStore store(fs, ".", nullptr);
  try {
    store.Begin({"bull.txt"});
  } catch (const Failure&) {
  }
}

// The journal as found, and again with its checksums made to hold: the current and the
// previous layout resealed with theirs (length, header and body checksums, seal), the earliest
// with its last eight bytes made the byte-wise FNV-1a of the rest, so the fuzzer reaches past
// the checksums to the entries and to the roll-back that applies them.
void DecodeJournalBytes(const std::string& bytes) {
  RollBack(bytes);
  const std::string resealed = ResealJournal(bytes);
  if (resealed != bytes) RollBack(resealed);
  if (bytes.size() < 8 || !std::string_view(bytes).starts_with("VDNIGHT JOURNAL 1\n")) return;
  std::string whole = bytes.substr(0, bytes.size() - 8);
  uint64_t sum = 1469598103934665603ull;
  for (const char c : whole) sum = (sum ^ static_cast<uint8_t>(c)) * 1099511628211ull;
  for (int i = 0; i < 8; ++i) whole.push_back(static_cast<char>(sum >> (8 * i)));
  RollBack(whole);
}

// Draws from the input's own bytes, so a battle is as the input makes it.
class BytesRandom : public Random {
 public:
  explicit BytesRandom(const std::string& bytes) : bytes_(bytes) {}
  float Next() override {
    const unsigned char b =
        bytes_.empty() ? 0 : static_cast<unsigned char>(bytes_[at_++ % bytes_.size()]);
    return static_cast<float>(b) / 256.0f;
  }

 private:
  const std::string& bytes_;
  size_t at_ = 0;
};

// A month over a small galaxy whose files are cut from the input at each "|VD|": the record
// files and the news, with the configuration fixed at 4 systems and 3 empires.
void RunMonth(const std::string& bytes) {
  const char* names[] = {kEmpireFile,  kPlanetFile, kSquadronFile, kDateFile,
                         kMessageFile, kTodayFile,  kYesterdayFile};
  const std::string_view kSeparator = "|VD|";
  MemoryFs fs;
  fs.AddFile("vd.cfg", "a\r\nb\r\nc\r\nd\r\n1\r\n4\r\n3\r\n1\r\nbull.txt\r\nbull.ans\r\n");
  size_t from = 0;
  for (const char* name : names) {
    const size_t end = std::min(bytes.find(kSeparator, from), bytes.size());
    fs.AddFile(name, bytes.substr(from, end - from));
    from = std::min(end + kSeparator.size(), bytes.size());
  }
  RecordingConsole console;
  BytesRandom draws(bytes);
  RunRandom random(draws);
  InstantClock clock;
  RunMaintenance(fs, console, random, "vd.cfg", clock);
}

}  // namespace

void FeedReaders(std::string_view input) {
  if (input.empty()) return;
  const auto reader = static_cast<Reader>(static_cast<unsigned char>(input[0]) %
                                          static_cast<unsigned>(Reader::kCount));
  const std::string bytes(input.substr(1));
  try {
    switch (reader) {
      case Reader::kConfig:
        ReadConfigLines(bytes);
        break;
      case Reader::kChainTxt:
        ConvertChain(bytes);
        break;
      case Reader::kTextSource:
        if (!bytes.empty()) ReadTextSource(bytes);
        break;
      case Reader::kParseNumber:
        PrintNumber(bytes);
        break;
      case Reader::kRecords:
        DecodeRecords(bytes);
        break;
      case Reader::kJournal:
        DecodeJournalBytes(bytes);
        break;
      case Reader::kMonth:
        RunMonth(bytes);
        break;
      case Reader::kCount:
        break;
    }
  } catch (const Failure&) {
    // A failure line is how the programs answer bad input.
  }
}

}  // namespace vd
