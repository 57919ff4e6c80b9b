#include "turn/battles_ahead.h"

#include <algorithm>
#include <system_error>
#include <thread>

namespace vd {

namespace {

// Slots a window holds: at most 1.5 MB of arrivals and endings, two windows at a time.
constexpr long kWindowSlots = 16384;
constexpr int kMostWorkers = 8;
// Every number an int16 system field can hold.
constexpr size_t kSystemNumbers = size_t{INT16_MAX} + 1;

bool Fits(const std::array<int16_t, 7>& ships, const combat::WholeSide& strength,
          combat::WholeSide& whole) {
  combat::Side side{};
  for (int c = 1; c <= 6; ++c) side[c] = ships[c];
  return combat::WholeSideFits(side, strength, whole);
}

// A side's whole counts (every one within 0..32,767) as stored, and compared with a stored one.
void Store(const combat::WholeSide& whole, ForeseenBattle::Ships& ships) {
  for (int c = 1; c <= 6; ++c) ships[static_cast<size_t>(c - 1)] = static_cast<int16_t>(whole[c]);
}

bool Same(const combat::WholeSide& whole, const ForeseenBattle::Ships& ships) {
  for (int c = 1; c <= 6; ++c) {
    if (whole[c] != ships[static_cast<size_t>(c - 1)]) return false;
  }
  return true;
}

}  // namespace

BattlesAhead::BattlesAhead(const Run& run, int workers)
    : run_(run), workers_(std::clamp(workers, 0, kMostWorkers)) {
  if (run.seededRandom == nullptr) return;
  if (!combat::WholeTables(run.attackStrength, run.defenceStrength, run.hullStrength, tables_)) {
    return;
  }
  active_ = true;
  seed_ = run.seededRandom->Seed();
  // The systems as the month found them; from here on the workers keep them, and never read
  // the planet table while the walk writes it.
  systems_.resize(kSystemNumbers);
  for (size_t n = 1; n < kSystemNumbers; ++n) {
    const Planet& planet = run.planets.Get(static_cast<long>(n));
    systems_[n] = {true, planet.owner, planet.ships};
  }
  for (Window& window : windows_) window.shares.resize(static_cast<size_t>(std::max(workers_, 1)));
}

BattlesAhead::~BattlesAhead() {
  for (Window& window : windows_) Wait(window);
}

int BattlesAhead::WorkersForHost() {
  const int cores = static_cast<int>(std::thread::hardware_concurrency());
  return std::clamp(cores - 1, 0, kMostWorkers);
}

size_t BattlesAhead::ShareOf(int16_t system) const {
  return static_cast<size_t>(system) * windows_[0].shares.size() / kSystemNumbers;
}

void BattlesAhead::Prepare(long slot) {
  if (!active_) return;
  const Window& walking = windows_[walking_];
  if (walking.planned && slot >= walking.first && slot < walking.end) return;
  Window& next = windows_[walking_ ^ 1];
  if (!next.planned || next.first != slot) {  // the first window
    Wait(next);
    Plan(next, slot);
    Launch(next);
  }
  Wait(next);
  walking_ ^= 1;
  // The window the walk has left is free: the workers take the one after the walk's.
  Window& after = windows_[walking_ ^ 1];
  Wait(after);
  Plan(after, next.end);
  Launch(after);
}

// The window's arrivals, as the walk will find them: a squadron in flight whose distance runs
// out this month, bound for a system number a record can have. A share's battles have room
// for all its arrivals, so a worker never allocates.
void BattlesAhead::Plan(Window& window, long first) {
  const double slots = run_.squadronSlots;
  window.first = first;
  window.end = first + kWindowSlots;
  window.planned = true;
  for (Share& share : window.shares) {
    share.arrivals.clear();
    share.battles.clear();
    share.next = 0;
  }
  for (long slot = first; slot < window.end && static_cast<double>(slot) <= slots; ++slot) {
    const Squadron& q = run_.squadrons.Get(slot);
    if (q.owner <= 0 || static_cast<int16_t>(q.distance - q.speed) > 0 || q.destination < 1) {
      continue;
    }
    window.shares[ShareOf(q.destination)].arrivals.push_back(
        {slot, q.owner, q.destination, q.ships});
  }
  for (Share& share : window.shares) share.battles.reserve(share.arrivals.size());
}

void BattlesAhead::Launch(Window& window) {
  std::vector<Share>& shares = window.shares;
  size_t started = 0;
  if (workers_ > 0) {
    window.threads.reserve(shares.size());
    for (; started < shares.size(); ++started) {
      if (shares[started].arrivals.empty()) continue;
      try {
        window.threads.emplace_back([this, &share = shares[started]] { FightShare(share); });
      } catch (const std::system_error&) {
        break;  // the shares left over are fought here
      }
    }
  }
  for (; started < shares.size(); ++started) FightShare(shares[started]);
}

void BattlesAhead::Wait(Window& window) {
  for (std::thread& thread : window.threads) thread.join();
  window.threads.clear();
}

// The arrivals at the share's systems, in slot order, as ArriveSquadron handles them: a battle
// where the system's owner is another, the ships landed where the arriving empire owns the
// system afterwards.
void BattlesAhead::FightShare(Share& share) {
  for (const Arrival& a : share.arrivals) {
    System& system = systems_[static_cast<size_t>(a.system)];
    if (!system.known) continue;

    std::array<int16_t, 7> landing = a.ships;
    if (system.owner != a.owner) {
      combat::WholeSide attacker;
      combat::WholeSide defender;
      if (!Fits(a.ships, tables_.attack, attacker) ||
          !Fits(system.ships, tables_.defence, defender)) {
        system.known = false;  // the walk fights it step by step
        continue;
      }
      ForeseenBattle battle;
      battle.slot = a.slot;
      Store(attacker, battle.attacker);
      Store(defender, battle.defender);
      SeededRandom draws(seed_, static_cast<uint64_t>(a.slot));
      battle.victor = combat::FightRounds(attacker, defender, tables_, draws);
      Store(attacker, battle.attackerAfter);
      Store(defender, battle.defenderAfter);
      share.battles.push_back(battle);
      if (battle.victor == combat::Victor::kDefender) continue;  // the system stays as it was
      system.owner = a.owner;
      system.ships = {};
      for (int c = 1; c <= 6; ++c) landing[c] = static_cast<int16_t>(attacker[c]);
    }
    for (int c = 1; c <= 6; ++c) {
      int32_t sum = int32_t{system.ships[c]} + landing[c];
      if (sum > INT16_MAX) sum = INT16_MAX;
      if (sum < 1) sum = 0;
      system.ships[c] = static_cast<int16_t>(sum);
    }
  }
}

const ForeseenBattle* BattlesAhead::Find(long slot, int16_t system,
                                         const combat::WholeSide& attacker,
                                         const combat::WholeSide& defender) {
  if (!active_ || system < 1) return nullptr;
  Share& share = windows_[walking_].shares[ShareOf(system)];
  const std::vector<ForeseenBattle>& battles = share.battles;
  while (share.next < battles.size() && battles[share.next].slot < slot) ++share.next;
  if (share.next == battles.size() || battles[share.next].slot != slot) return nullptr;
  const ForeseenBattle& battle = battles[share.next];
  if (!Same(attacker, battle.attacker) || !Same(defender, battle.defender)) return nullptr;
  ++taken_;
  return &battle;
}

}  // namespace vd
