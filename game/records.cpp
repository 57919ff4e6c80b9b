#include "game/records.h"

#include <cstring>

namespace vd {

namespace {

// Little-endian field access at fixed offsets of a record's bytes.
class Writer {
 public:
  explicit Writer(int length) : bytes_(static_cast<size_t>(length), '\0') {}
  void I16(size_t at, int16_t v) { U(at, static_cast<uint16_t>(v), 2); }
  void I32(size_t at, int32_t v) { U(at, static_cast<uint32_t>(v), 4); }
  void F32(size_t at, float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    U(at, bits, 4);
  }
  void Byte(size_t at, uint8_t v) { bytes_[at] = static_cast<char>(v); }
  template <size_t N>
  void Chars(size_t at, const std::array<char, N>& v) {
    std::memcpy(&bytes_[at], v.data(), N);
  }
  void Ships(size_t at, const std::array<int16_t, 7>& ships) {
    for (size_t c = 1; c <= 6; ++c) I16(at + 2 * (c - 1), ships[c]);
  }
  std::string Take() { return std::move(bytes_); }

 private:
  void U(size_t at, uint32_t v, int n) {
    for (int i = 0; i < n; ++i)
      bytes_[at + static_cast<size_t>(i)] = static_cast<char>(v >> (8 * i));
  }
  std::string bytes_;
};

class Reader {
 public:
  Reader(const std::string& bytes, int length) : bytes_(bytes), length_(length) {}
  int16_t I16(size_t at) const { return static_cast<int16_t>(U(at, 2)); }
  int32_t I32(size_t at) const { return static_cast<int32_t>(U(at, 4)); }
  float F32(size_t at) const {
    const uint32_t bits = U(at, 4);
    float v;
    std::memcpy(&v, &bits, 4);
    return v;
  }
  uint8_t Byte(size_t at) const { return static_cast<uint8_t>(At(at)); }
  template <size_t N>
  void Chars(size_t at, std::array<char, N>& v) const {
    for (size_t i = 0; i < N; ++i) v[i] = At(at + i);
  }
  void Ships(size_t at, std::array<int16_t, 7>& ships) const {
    ships[0] = 0;
    for (size_t c = 1; c <= 6; ++c) ships[c] = I16(at + 2 * (c - 1));
  }

 private:
  // Bytes past the end of a short record read as zero.
  char At(size_t at) const {
    return at < bytes_.size() && at < static_cast<size_t>(length_) ? bytes_[at] : '\0';
  }
  uint32_t U(size_t at, int n) const {
    uint32_t v = 0;
    for (int i = 0; i < n; ++i) {
      v |= static_cast<uint32_t>(static_cast<uint8_t>(At(at + static_cast<size_t>(i)))) << (8 * i);
    }
    return v;
  }
  const std::string& bytes_;
  int length_;
};

template <size_t N>
bool StartsWith(const std::array<char, N>& field, const char* prefix) {
  const size_t n = std::strlen(prefix);
  return n <= N && std::memcmp(field.data(), prefix, n) == 0;
}

}  // namespace

std::string Empire::Encode() const {
  Writer w(kLength);
  w.I16(0, lastPlayed);
  w.Chars(2, playerName);
  w.Chars(34, empireName);
  w.F32(59, rating);
  w.I32(63, population);
  w.I16(67, systemCount);
  w.I16(69, dailyAllowance);
  w.F32(71, resource1);
  w.F32(75, resource2);
  w.Ships(79, ships);
  w.I16(91, shortRangeCount);
  w.I16(93, midRangeCount);
  w.I16(95, longRangeCount);
  w.I16(97, assetTotal);
  w.I32(99, score);
  w.Byte(103, preserved);
  return w.Take();
}

Empire Empire::Decode(const std::string& bytes) {
  const Reader r(bytes, kLength);
  Empire e;
  e.lastPlayed = r.I16(0);
  r.Chars(2, e.playerName);
  r.Chars(34, e.empireName);
  e.rating = r.F32(59);
  e.population = r.I32(63);
  e.systemCount = r.I16(67);
  e.dailyAllowance = r.I16(69);
  e.resource1 = r.F32(71);
  e.resource2 = r.F32(75);
  r.Ships(79, e.ships);
  e.shortRangeCount = r.I16(91);
  e.midRangeCount = r.I16(93);
  e.longRangeCount = r.I16(95);
  e.assetTotal = r.I16(97);
  e.score = r.I32(99);
  e.preserved = r.Byte(103);
  return e;
}

std::string Planet::Encode() const {
  Writer w(kLength);
  w.Chars(0, preserved);
  w.I16(24, owner);
  w.I32(26, population);
  w.I32(30, growthRate);
  w.F32(34, yield1);
  w.F32(38, yield2);
  w.F32(42, yieldFactor);
  w.Ships(46, ships);
  w.I16(58, shortRange);
  w.I16(60, midRange);
  w.I16(62, longRange);
  w.I16(64, assets);
  return w.Take();
}

Planet Planet::Decode(const std::string& bytes) {
  const Reader r(bytes, kLength);
  Planet p;
  r.Chars(0, p.preserved);
  p.owner = r.I16(24);
  p.population = r.I32(26);
  p.growthRate = r.I32(30);
  p.yield1 = r.F32(34);
  p.yield2 = r.F32(38);
  p.yieldFactor = r.F32(42);
  r.Ships(46, p.ships);
  p.shortRange = r.I16(58);
  p.midRange = r.I16(60);
  p.longRange = r.I16(62);
  p.assets = r.I16(64);
  return p;
}

std::string Squadron::Encode() const {
  Writer w(kLength);
  w.I16(0, owner);
  w.I16(2, distance);
  w.I16(4, destination);
  w.I16(6, speed);
  w.Ships(8, ships);
  return w.Take();
}

Squadron Squadron::Decode(const std::string& bytes) {
  const Reader r(bytes, kLength);
  Squadron s;
  s.owner = r.I16(0);
  s.distance = r.I16(2);
  s.destination = r.I16(4);
  s.speed = r.I16(6);
  r.Ships(8, s.ships);
  return s;
}

std::string GameDate::Encode() const {
  Writer w(kLength);
  w.I16(0, month);
  w.I16(2, year);
  w.I16(4, monthsRun);
  return w.Take();
}

GameDate GameDate::Decode(const std::string& bytes) {
  const Reader r(bytes, kLength);
  return GameDate{r.I16(0), r.I16(2), r.I16(4)};
}

std::string Message::Encode() const {
  Writer w(kLength);
  w.I16(0, from);
  w.I16(2, to);
  w.Chars(4, text);
  return w.Take();
}

Message Message::Decode(const std::string& bytes) {
  const Reader r(bytes, kLength);
  Message m;
  m.from = r.I16(0);
  m.to = r.I16(2);
  r.Chars(4, m.text);
  return m;
}

bool IsFreeSlot(const std::array<char, 32>& playerName) {
  return StartsWith(playerName, "EMPTY  ");
}

bool IsEliminatedPlayer(const std::array<char, 32>& playerName) {
  return StartsWith(playerName, "Eliminated");
}

bool EmpireNameMarksEliminated(const std::array<char, 25>& empireName) {
  return StartsWith(empireName, "Eliminated ");
}

bool EmpireNameMarksFree(const std::array<char, 25>& empireName) {
  return StartsWith(empireName, "EMPTY  ");
}

}  // namespace vd
