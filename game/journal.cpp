// SPDX-License-Identifier: MIT
#include "game/journal.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <initializer_list>

#include "platform/failure.h"

namespace vd {

namespace {

// The layout written: the sealed ranges layout that says which game it belongs to. The header
// is the magic, the total length, the header's checksum and the seal (zeros until the whole
// journal is on the disk); the checksum at the end covers everything before it but the seal.
// The body holds the directory's identity, and for each file its identity and new length, for
// each range the committed bytes' chunk checksums. (Its number is 7: no single flipped bit
// turns one layout's magic into another's.)
constexpr std::string_view kMagic = "VDNIGHT JOURNAL 7\n";
// Journals of the earlier layouts, still rolled back: the sealed ranges layout without
// identities (the previous version's), the ranges layout without a seal (synced whole before
// any game file changed), and whole originals with one checksum at the end.
constexpr std::string_view kMagicSealed = "VDNIGHT JOURNAL 4\n";
constexpr std::string_view kMagicRanges = "VDNIGHT JOURNAL 2\n";
constexpr std::string_view kMagicWhole = "VDNIGHT JOURNAL 1\n";
constexpr std::string_view kEnd = "END";
constexpr size_t kSealAt = kMagic.size() + 8 + 8;  // after magic, total length, header checksum
constexpr size_t kHeader = kSealAt + 8;
constexpr size_t kRangesHeader = kMagicRanges.size() + 8 + 8;
constexpr std::string_view kSealTag = "sealed: the journal is whole on the disk";
constexpr size_t kPiece = 1 << 20;

void PutU64(std::string& out, uint64_t v) {
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
}

// Little-endian whatever the host: one load, turned round on a big-endian host.
uint64_t U64At(const char* in) {
  uint64_t v;
  std::memcpy(&v, in, 8);
  if constexpr (std::endian::native == std::endian::big) {
    uint64_t r = 0;
    for (int i = 0; i < 8; ++i) r |= ((v >> (8 * i)) & 0xFF) << (8 * (7 - i));
    v = r;
  }
  return v;
}

// FNV-1a over 64-bit little-endian words: each step is a bijection of the state, so any change
// confined to one word (one flipped byte, say) always changes the result.
class Checksum {
 public:
  void Add(std::string_view bytes) {
    size_t i = 0;
    while (pending_ != 0 && i < bytes.size()) Take(bytes[i++]);
    // The state in a local: the bytes could alias a member, which would keep it in memory.
    uint64_t h = hash_;
    for (; i + 8 <= bytes.size(); i += 8) h = (h ^ U64At(bytes.data() + i)) * kPrime;
    hash_ = h;
    while (i < bytes.size()) Take(bytes[i++]);
    total_ += bytes.size();
  }
  uint64_t Value() const {
    uint64_t h = hash_;
    if (pending_ != 0) h = (h ^ word_) * kPrime;
    return (h ^ total_) * kPrime;
  }

 private:
  static constexpr uint64_t kPrime = 1099511628211ull;
  void Mix(uint64_t w) { hash_ = (hash_ ^ w) * kPrime; }
  void Take(char c) {
    word_ |= static_cast<uint64_t>(static_cast<uint8_t>(c)) << (8 * pending_);
    if (++pending_ == 8) {
      Mix(word_);
      word_ = 0;
      pending_ = 0;
    }
  }
  uint64_t hash_ = 1469598103934665603ull;
  uint64_t word_ = 0;
  int pending_ = 0;
  uint64_t total_ = 0;
};

// Collects small pieces and passes them on in large ones, summing everything.
class Emitter {
 public:
  explicit Emitter(const std::function<void(const std::string&)>& emit) : emit_(emit) {}
  // `summed`: the bytes count in the checksum (all but the seal's place).
  void Add(std::string_view bytes, bool summed = true) {
    if (summed) sum_.Add(bytes);
    if (Pass(bytes)) emit_(std::string(bytes));
  }
  // Add for bytes read back from a file: a whole piece of them is passed on as it is.
  void AddRead(const std::string& bytes) {
    sum_.Add(bytes);
    if (Pass(bytes)) emit_(bytes);
  }
  void U64(uint64_t v) {
    std::string b;
    PutU64(b, v);
    Add(b);
  }
  void Flush() {
    if (!buffer_.empty()) emit_(buffer_);
    buffer_.clear();
  }
  uint64_t Sum() const { return sum_.Value(); }

 private:
  // Buffers bytes shorter than a piece; for a piece or more, passes on what is buffered and
  // gives true: the caller then passes the bytes on by themselves.
  bool Pass(std::string_view bytes) {
    if (buffer_.size() + bytes.size() > kPiece) Flush();
    if (bytes.size() >= kPiece) return true;
    buffer_.append(bytes);
    return false;
  }

  const std::function<void(const std::string&)>& emit_;
  std::string buffer_;
  Checksum sum_;
};

}  // namespace

uint64_t JournalChunkSum(std::string_view bytes) {
  // FNV-1a in four lanes over consecutive words, so that the multiplications need not wait on
  // each other, then the lanes and the length mixed in as words. Every step is a bijection of
  // its lane, so a change confined to one word always changes the result.
  constexpr uint64_t kBasis = 1469598103934665603ull;
  constexpr uint64_t kPrime = 1099511628211ull;
  uint64_t lane[4] = {kBasis, kBasis ^ 1, kBasis ^ 2, kBasis ^ 3};
  const char* in = bytes.data();
  const size_t n = bytes.size();
  size_t i = 0;
  for (; i + 32 <= n; i += 32) {
    for (int k = 0; k < 4; ++k) lane[k] = (lane[k] ^ U64At(in + i + 8 * k)) * kPrime;
  }
  int k = 0;
  for (; i + 8 <= n; i += 8, ++k) lane[k] = (lane[k] ^ U64At(in + i)) * kPrime;
  if (i < n) {
    uint64_t w = 0;
    for (size_t j = n; j-- > i;) w = (w << 8) | static_cast<uint8_t>(in[j]);
    lane[k] = (lane[k] ^ w) * kPrime;
  }
  uint64_t h = kBasis;
  for (const uint64_t value : lane) h = (h ^ value) * kPrime;
  return (h ^ n) * kPrime;
}

namespace {

uint64_t HeaderSum(std::string_view magicAndLength) {
  Checksum sum;
  sum.Add(magicAndLength);
  return sum.Value();
}

// The seal of a journal whose header begins with `head` (magic, length, header checksum): it
// depends on nothing else, so a body damaged after the seal was written is still known for a
// sealed journal's.
uint64_t SealValue(std::string_view head) {
  Checksum sum;
  sum.Add(kSealTag);
  sum.Add(head);
  return sum.Value();
}

std::string U64Bytes(uint64_t v) {
  std::string b;
  PutU64(b, v);
  return b;
}

// Reads the entries of a whole-original journal; false when it is not complete.
bool ReadWholeJournal(const std::string& bytes, std::map<std::string, JournalEntry>& entries) {
  // The earlier layout's checksum: FNV-1a byte by byte over everything before it.
  if (bytes.size() < kMagicWhole.size() + 8 + 3 + 8) return false;
  const size_t body = bytes.size() - 8;
  uint64_t h = 1469598103934665603ull;
  for (size_t i = 0; i < body; ++i) h = (h ^ static_cast<uint8_t>(bytes[i])) * 1099511628211ull;
  if (U64At(bytes.data() + body) != h) return false;
  size_t at = kMagicWhole.size();
  auto get = [&](uint64_t& v) {
    if (at + 8 > body) return false;
    v = U64At(bytes.data() + at);
    at += 8;
    return true;
  };
  auto text = [&](std::string& out) {
    uint64_t n;
    if (!get(n) || n > body - at) return false;
    out = bytes.substr(at, n);
    at += n;
    return true;
  };
  uint64_t count;
  if (!get(count)) return false;
  for (uint64_t i = 0; i < count; ++i) {
    JournalEntry entry;
    std::string original;
    if (!text(entry.path) || at >= body) return false;
    entry.existed = bytes[at++] != '\0';
    if (!text(original)) return false;
    entry.length = original.size();
    if (entry.existed) entry.ranges.push_back(JournalRange{0, std::move(original), {}});
    entries[entry.path] = std::move(entry);
  }
  return at + kEnd.size() == body && bytes.compare(at, kEnd.size(), kEnd) == 0;
}

// A span's bytes as read back: the file changed under the run when they fall short, and this
// journal could not put it back.
const std::string& CheckedPiece(const std::string& piece, size_t length, const std::string& path) {
  if (piece.size() != length) Fail(FailureText::kDeviceIoError, path + " changed during the run");
  return piece;
}

// One span with its bytes: those it holds, or those on disk, a piece at a time.
void EmitSpan(Emitter& out, const std::string& path, const JournalSpan& span,
              const JournalReader& read) {
  out.U64(span.offset);
  out.U64(span.Size());
  if (!span.onDisk) {
    out.Add(span.bytes);
    return;
  }
  for (uint64_t done = 0; done < span.length;) {
    const size_t n = static_cast<size_t>(std::min<uint64_t>(kPiece, span.length - done));
    const std::vector<std::string> piece = read(path, {{span.offset + done, n}});
    out.AddRead(CheckedPiece(piece.at(0), n, path));
    done += n;
  }
}

// How a ranges body is read: `identities` (the current layout's fields), `lenient` (a journal
// without its seal or its head: the entries and ranges that can be read, up to the first that
// cannot, as kUnsealed).
struct BodyLayout {
  bool identities = false;
  bool lenient = false;
};

// The checksums of a span's committed chunks, after its bytes.
void EmitCommitted(Emitter& out, const JournalSpan& span) {
  out.U64(span.committed.size());
  for (const uint64_t sum : span.committed) out.U64(sum);
}

// The entries of a ranges journal whose checksums hold, from `at` to its "END" (or, lenient,
// to its end).
JournalState ReadRanges(const std::string& bytes, size_t at, BodyLayout layout,
                        std::map<std::string, JournalEntry>& entries, std::string* directory,
                        size_t* reached = nullptr) {
  const size_t end = layout.lenient ? bytes.size() : bytes.size() - 8 - kEnd.size();
  const JournalState cut = layout.lenient ? JournalState::kUnsealed : JournalState::kDamaged;
  auto get = [&](uint64_t& v) {
    if (at + 8 > end) return false;
    v = U64At(bytes.data() + at);
    at += 8;
    return true;
  };
  auto text = [&](std::string& out) {
    uint64_t n;
    if (!get(n) || n > end - at) return false;
    out = bytes.substr(at, n);
    at += n;
    return true;
  };
  // How far the reading got: the end of the last whole range or entry.
  const auto mark = [&] {
    if (reached != nullptr) *reached = at;
  };
  mark();
  std::string dir;
  if (layout.identities && !text(dir)) return cut;
  if (directory != nullptr) *directory = dir;
  uint64_t count;
  if (!get(count)) return cut;
  for (uint64_t i = 0; i < count; ++i) {
    JournalEntry entry;
    uint64_t ranges;
    if (!text(entry.path) || at >= end) return cut;
    // A lost page reads as zeros: no entry has an empty name, nor a name with a zero byte.
    if (layout.lenient && (entry.path.empty() || entry.path.find('\0') != std::string::npos)) {
      return cut;
    }
    entry.existed = bytes[at++] != '\0';
    if (!get(entry.length)) return cut;
    if (layout.identities && (!get(entry.newLength) || !text(entry.identity))) return cut;
    if (!get(ranges)) return cut;
    for (uint64_t r = 0; r < ranges; ++r) {
      JournalRange range;
      bool read = get(range.offset) && text(range.bytes);
      uint64_t sums = 0;
      if (read && layout.identities) {
        read = get(sums) && sums <= (end - at) / 8;
        for (uint64_t k = 0; read && k < sums; ++k) get(range.committed.emplace_back());
      }
      if (read &&
          (range.offset > entry.length || range.bytes.size() > entry.length - range.offset)) {
        read = false;
      }
      if (!read) {
        if (layout.lenient && !entry.ranges.empty()) entries[entry.path] = std::move(entry);
        return cut;
      }
      entry.ranges.push_back(std::move(range));
      mark();
    }
    entries[entry.path] = std::move(entry);
    mark();
  }
  if (layout.lenient) return JournalState::kUnsealed;
  if (at != end || bytes.compare(at, kEnd.size(), kEnd) != 0) return JournalState::kDamaged;
  return JournalState::kComplete;
}

// What can still be read of a journal without its seal or its head, in the layouts given
// (`identities` of each: this one's, the previous one's). Its body belongs after the head, but a
// head cut short has it earlier, anywhere from the file's start: the reading that gets furthest
// into the file is taken (the first of equals, the body where it belongs first).
JournalState ReadUnsealedBody(const std::string& bytes, std::initializer_list<bool> layouts,
                              std::map<std::string, JournalEntry>& entries,
                              std::string* directory) {
  size_t best = 0;
  for (size_t k = 0; k <= kHeader; ++k) {
    // Where the body belongs, then where a head cut to k - 1 bytes leaves it.
    const size_t at = k == 0 ? kHeader : k - 1;
    for (const bool identities : layouts) {
      std::map<std::string, JournalEntry> read;
      std::string dir;
      size_t reached = 0;
      ReadRanges(bytes, at, {identities, true}, read, &dir, &reached);
      if (!read.empty() && reached > best) {
        best = reached;
        entries = std::move(read);
        if (directory != nullptr) *directory = dir;
      }
    }
  }
  return JournalState::kUnsealed;
}

// The sealed layouts, this one and the previous one. Only a sealed journal was whole on the
// disk before its commit touched a game file, so only a sealed one is applied or called
// damaged; of one without its seal, what can be read is read.
JournalState ReadSealedJournal(const std::string& bytes, bool identities,
                               std::map<std::string, JournalEntry>& entries,
                               std::string* directory) {
  if (bytes.size() < kHeader) return ReadUnsealedBody(bytes, {identities}, entries, directory);
  const std::string_view head = std::string_view(bytes).substr(0, kSealAt);
  if (U64At(bytes.data() + kSealAt) != SealValue(head)) {
    return ReadUnsealedBody(bytes, {identities}, entries, directory);
  }
  const uint64_t total = U64At(bytes.data() + kMagic.size());
  if (U64At(bytes.data() + kMagic.size() + 8) != HeaderSum(head.substr(0, kMagic.size() + 8)) ||
      bytes.size() != total || total < kHeader + 8 + kEnd.size() + 8) {
    return JournalState::kDamaged;
  }
  const size_t body = bytes.size() - 8;
  Checksum sum;
  sum.Add(head);
  sum.Add(std::string_view(bytes).substr(kHeader, body - kHeader));
  if (sum.Value() != U64At(bytes.data() + body)) return JournalState::kDamaged;
  return ReadRanges(bytes, kHeader, {identities, false}, entries, directory);
}

// The previous version's layout: synced whole before any game file changed, so one cut short
// was never used and one of its full length that fails its checksums is damaged.
JournalState ReadRangesJournal(const std::string& bytes,
                               std::map<std::string, JournalEntry>& entries) {
  if (bytes.size() < kRangesHeader) return JournalState::kUnsealed;
  const size_t lengthAt = kMagicRanges.size();
  if (U64At(bytes.data() + lengthAt + 8) !=
      HeaderSum(std::string_view(bytes).substr(0, lengthAt + 8))) {
    return JournalState::kDamaged;
  }
  const uint64_t total = U64At(bytes.data() + lengthAt);
  if (bytes.size() < total) return JournalState::kUnsealed;
  if (bytes.size() > total || total < kRangesHeader + 8 + kEnd.size() + 8) {
    return JournalState::kDamaged;
  }
  const size_t body = bytes.size() - 8;
  Checksum sum;
  sum.Add(std::string_view(bytes).substr(0, body));
  if (sum.Value() != U64At(bytes.data() + body)) return JournalState::kDamaged;
  return ReadRanges(bytes, kRangesHeader, {}, entries, nullptr);
}

}  // namespace

uint64_t WriteJournal(const std::vector<JournalFile>& files,
                      const std::function<void(const std::string&)>& emit,
                      const JournalReader& read, const std::string& directory) {
  uint64_t total = kHeader + 8 + 8 + directory.size();
  for (const JournalFile& file : files) {
    total += 8 + file.path.size() + 1 + 8 + 8 + 8 + file.identity.size() + 8;
    for (const JournalSpan& span : file.spans)
      total += 16 + span.Size() + 8 + 8 * span.committed.size();
  }
  total += kEnd.size() + 8;

  std::string header(kMagic);
  PutU64(header, total);
  PutU64(header, HeaderSum(header));
  Emitter out(emit);
  out.Add(header);
  // The seal's place: zeros until SealJournal's bytes are written over them.
  out.Add(std::string(8, '\0'), false);
  out.U64(directory.size());
  out.Add(directory);
  out.U64(files.size());
  for (const JournalFile& file : files) {
    out.U64(file.path.size());
    out.Add(file.path);
    out.Add(file.existed ? std::string_view("\1", 1) : std::string_view("\0", 1));
    out.U64(file.length);
    out.U64(file.newLength);
    out.U64(file.identity.size());
    out.Add(file.identity);
    out.U64(file.spans.size());
    const std::vector<JournalSpan>& spans = file.spans;
    for (size_t first = 0; first < spans.size();) {
      // The spans from `first` whose bytes are read together: a run of small spans on disk of
      // about kPiece bytes in all, or one piece of a large span at a time.
      std::vector<Fs::Extent> wanted;
      size_t last = first;
      uint64_t bytes = 0;
      while (last < spans.size() && spans[last].onDisk && spans[last].length <= kPiece &&
             (last == first || bytes + spans[last].length <= kPiece)) {
        wanted.push_back({spans[last].offset, static_cast<size_t>(spans[last].length)});
        bytes += spans[last].length;
        ++last;
      }
      if (wanted.empty()) {
        EmitSpan(out, file.path, spans[first], read);
        EmitCommitted(out, spans[first]);
        ++first;
        continue;
      }
      const std::vector<std::string> pieces = read(file.path, wanted);
      for (size_t i = first; i < last; ++i) {
        out.U64(spans[i].offset);
        out.U64(spans[i].Size());
        out.AddRead(CheckedPiece(pieces.at(i - first), wanted[i - first].length, file.path));
        EmitCommitted(out, spans[i]);
      }
      first = last;
    }
  }
  out.Add(kEnd);
  const uint64_t sum = out.Sum();
  std::string tail;
  PutU64(tail, sum);
  out.Add(tail);
  out.Flush();
  return total;
}

std::string EncodeJournal(const std::map<std::string, JournalEntry>& entries) {
  std::vector<JournalFile> files;
  for (const auto& [path, entry] : entries) {
    JournalFile file{entry.path, entry.existed, entry.length, {}, entry.identity, entry.newLength};
    if (entry.ranges.empty() && entry.existed) {
      file.length = entry.bytes.size();
      file.spans.push_back(JournalSpan{0, entry.bytes, false, 0, {}});
    }
    for (const JournalRange& range : entry.ranges) {
      file.spans.push_back(JournalSpan{range.offset, range.bytes, false, 0, range.committed});
    }
    files.push_back(std::move(file));
  }
  std::string out;
  const JournalSeal seal =
      SealJournal(WriteJournal(files, [&](std::string_view piece) { out.append(piece); }));
  out.replace(seal.offset, seal.bytes.size(), seal.bytes);
  return out;
}

JournalSeal SealJournal(uint64_t length) {
  std::string head(kMagic);
  PutU64(head, length);
  PutU64(head, HeaderSum(head));
  return JournalSeal{kSealAt, U64Bytes(SealValue(head))};
}

JournalState ReadJournal(const std::string& bytes, std::map<std::string, JournalEntry>& entries,
                         std::string* directory) {
  entries.clear();
  if (directory != nullptr) directory->clear();
  const std::string_view view(bytes);
  if (view.starts_with(kMagic)) return ReadSealedJournal(bytes, true, entries, directory);
  if (view.starts_with(kMagicSealed)) return ReadSealedJournal(bytes, false, entries, directory);
  if (view.starts_with(kMagicRanges)) return ReadRangesJournal(bytes, entries);
  if (view.starts_with(kMagicWhole)) {
    return ReadWholeJournal(bytes, entries) ? JournalState::kComplete : JournalState::kUnsealed;
  }
  // No journal's head: its first page never reached the disk, its writing stopped at once, or
  // the head was damaged. What its body still says is read as this layout's or the previous
  // one's.
  return ReadUnsealedBody(bytes, {true, false}, entries, directory);
}

std::string ResealJournal(std::string bytes) {
  const bool sealed = std::string_view(bytes).starts_with(kMagic) ||
                      std::string_view(bytes).starts_with(kMagicSealed);
  const bool ranges = std::string_view(bytes).starts_with(kMagicRanges);
  const size_t header = sealed ? kHeader : kRangesHeader;
  if ((!sealed && !ranges) || bytes.size() < header + 8) return bytes;
  std::string head(bytes.substr(0, kMagic.size()));
  PutU64(head, bytes.size());
  PutU64(head, HeaderSum(head));
  bytes.replace(0, head.size(), head);
  const size_t body = bytes.size() - 8;
  Checksum sum;
  sum.Add(head);
  // After the head: the seal's place, which is not summed, then the body.
  sum.Add(std::string_view(bytes).substr(header, body - header));
  bytes.replace(body, 8, U64Bytes(sum.Value()));
  if (sealed) bytes.replace(kSealAt, 8, U64Bytes(SealValue(std::string_view(head))));
  return bytes;
}

bool DecodeJournal(const std::string& bytes, std::map<std::string, JournalEntry>& entries) {
  if (ReadJournal(bytes, entries) == JournalState::kComplete) return true;
  entries.clear();
  return false;
}

}  // namespace vd
