// SPDX-License-Identifier: MIT
#include "turn/battles_ahead.h"

#include <algorithm>
#include <limits>
#include <span>

#include "platform/cores.h"
#include "turn/movement.h"

namespace vd {

namespace {

// Slots a window holds: at most 0.8 MB of arrivals and endings, two windows at a time.
constexpr long kWindowSlots = 8192;
constexpr int kMostWorkers = 8;
constexpr size_t kSharesPerWorker = 16;
// How far ahead of the walk Find fetches foreseen battles.
constexpr size_t kLookAhead = 6;
// How far ahead of a worker FightShare fetches arrivals, and their systems and battles.
constexpr size_t kArrivalsAhead = 8;
constexpr size_t kSystemsAhead = 4;
// Every number an int16 system field can hold.
constexpr size_t kSystemNumbers = size_t{INT16_MAX} + 1;

// A side's whole counts (each one a record can hold) as stored, and compared with a stored one.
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

combat::Victor FightOnSlotStream(uint32_t seed, long slot, const combat::BattleTables& tables,
                                 combat::WholeSide& attacker, combat::WholeSide& defender) {
  SeededRandom draws(seed, static_cast<uint64_t>(slot));
  return combat::FightRounds(attacker, defender, tables, draws);
}

BattlesAhead::BattlesAhead(const Run& run, int workers) : run_(run) {
  if (!run.battleSeed) return;
  if (!combat::WholeTables(run.attackStrength, run.defenceStrength, run.hullStrength, tables_)) {
    return;
  }
  active_ = true;
  seed_ = *run.battleSeed;
  // Slots 1 to the month's slot count (every whole number within it, as MoveSquadrons counts).
  const double slots = run.squadronSlots;
  const auto most = static_cast<double>(std::numeric_limits<long>::max() / 2);
  monthEnd_ = slots >= 1 ? static_cast<long>(std::min(slots, most)) + 1 : 1;
  // The systems as the month found them; from here on the workers keep them, and never read
  // the planet table while the walk writes it.
  systems_.resize(kSystemNumbers);
  for (size_t n = 1; n < kSystemNumbers; ++n) {
    const Planet& planet = run.planets.Get(static_cast<long>(n));
    systems_[n] = {true, planet.owner, planet.ships};
  }
  const int wanted = std::clamp(workers, 0, kMostWorkers);
  if (wanted > 0) {
    crew_ = std::make_unique<WorkerThreads>(wanted, [this](int) { FightShares(*fighting_); });
    if (crew_->Count() == 0) crew_.reset();
  }
  // Many shares a worker, taken in turn, so that a worker the host holds back, or a share
  // with more battles, leaves the rest to the others, the walk among them; small ones, so that
  // the walk, once it has helped, waits little for the last share a worker is still fighting.
  shareCount_ = crew_ != nullptr ? kSharesPerWorker * static_cast<size_t>(crew_->Count()) : 1;
  for (Window& window : windows_) window.shares.resize(shareCount_);
}

BattlesAhead::~BattlesAhead() {
  for (Window& window : windows_) Wait(window, false);
}

int BattlesAhead::WorkersForHost() { return std::clamp(UsableCores() - 1, 0, kMostWorkers); }

size_t BattlesAhead::ShareOf(int16_t system) const {
  return static_cast<size_t>(system) * shareCount_ / kSystemNumbers;
}

void BattlesAhead::Prepare(long slot) {
  if (!active_) return;
  const Window& walking = windows_[walking_];
  if (walking.planned && slot >= walking.first && slot < walking.end) return;
  Window& next = windows_[walking_ ^ 1];
  if (!next.planned || next.first != slot) {  // the first window
    Wait(next, false);
    Plan(next, slot);
    Launch(next);
  }
  Wait(next, true);
  walking_ ^= 1;
  // The window the walk has left is free: the workers take the one after the walk's.
  Window& after = windows_[walking_ ^ 1];
  Plan(after, next.end);
  Launch(after);
}

// The window's arrivals, as the walk will find them: a squadron in flight whose distance runs
// out this month, bound for a system number a record can have.
void BattlesAhead::Plan(Window& window, long first) {
  window.first = first;
  window.end = first + kWindowSlots;
  window.planned = true;
  window.arrivals.clear();
  for (std::vector<uint32_t>& share : window.shares) share.clear();
  window.next = 0;
  // Most months most slots arrive nowhere: the window's records are read side by side, and
  // those past the file's end are free ones.
  const std::span<const Squadron> rows = run_.squadrons.From(first);
  const long inMonth = std::max(std::min(window.end, monthEnd_) - first, 0L);
  const size_t count = std::min(rows.size(), static_cast<size_t>(inMonth));
  for (size_t i = 0; i < count; ++i) {
    const Squadron& q = rows[i];
    if (!ArrivesThisMonth(q) || q.destination < 1) continue;
    window.shares[ShareOf(q.destination)].push_back(static_cast<uint32_t>(window.arrivals.size()));
    window.arrivals.push_back({first + static_cast<long>(i), q.owner, q.destination, q.ships});
  }
  // Room for every arrival's battle. What a slot held for an earlier window names a slot of
  // that window, so it is never taken for one of this window's.
  if (window.battles.size() < window.arrivals.size()) window.battles.resize(window.arrivals.size());
}

void BattlesAhead::Launch(Window& window) {
  if (window.arrivals.empty()) return;
  window.unclaimed.store(0, std::memory_order_relaxed);
  fighting_ = &window;
  if (crew_ != nullptr) {
    crew_->Start();
    window.launched = true;
  } else {
    FightShares(window);
  }
}

void BattlesAhead::Wait(Window& window, bool help) {
  if (!window.launched) return;
  if (help) FightShares(window);
  crew_->Wait();
  window.launched = false;
}

void BattlesAhead::FightShares(Window& window) noexcept {
  for (;;) {
    const size_t share = window.unclaimed.fetch_add(1, std::memory_order_relaxed);
    if (share >= window.shares.size()) return;
    FightShare(window, share);
  }
}

// The arrivals at the share's systems, in slot order, as ArriveSquadron handles them: a battle
// where the system's owner is another, the ships landed where the arriving empire owns the
// system afterwards.
void BattlesAhead::FightShare(Window& window, size_t share) noexcept {
  const std::vector<uint32_t>& indices = window.shares[share];
  for (size_t at = 0; at < indices.size(); ++at) {
    // A share's arrivals lie scattered over the window, and their systems and battles over
    // the galaxy and the window: each is fetched towards the cache a few arrivals ahead, the
    // arrival first and then, once it is near, its system and its battle.
    if (at + kArrivalsAhead < indices.size()) {
      __builtin_prefetch(&window.arrivals[indices[at + kArrivalsAhead]]);
    }
    if (at + kSystemsAhead < indices.size()) {
      const uint32_t soon = indices[at + kSystemsAhead];
      __builtin_prefetch(&systems_[static_cast<size_t>(window.arrivals[soon].system)]);
      __builtin_prefetch(&window.battles[soon], 1);
    }
    const uint32_t index = indices[at];
    const Arrival& a = window.arrivals[index];
    System& system = systems_[static_cast<size_t>(a.system)];
    if (!system.known) continue;

    std::array<int16_t, 7> landing = a.ships;
    if (system.owner != a.owner) {
      combat::WholeSide attacker;
      combat::WholeSide defender;
      if (!combat::WholeSideFits(a.ships, tables_.attack, attacker) ||
          !combat::WholeSideFits(system.ships, tables_.defence, defender)) {
        system.known = false;  // the walk fights it step by step
        continue;
      }
      ForeseenBattle& battle = window.battles[index];
      battle.slot = a.slot;
      Store(attacker, battle.attacker);
      Store(defender, battle.defender);
      battle.victor = FightOnSlotStream(seed_, a.slot, tables_, attacker, defender);
      Store(attacker, battle.attackerAfter);
      Store(defender, battle.defenderAfter);
      if (battle.victor == combat::Victor::kDefender) continue;  // the system stays as it was
      system.owner = a.owner;
      system.ships = {};
      for (int c = 1; c <= 6; ++c) landing[c] = static_cast<int16_t>(attacker[c]);
    }
    for (int c = 1; c <= 6; ++c) system.ships[c] = LandedCount(system.ships[c], landing[c]);
  }
}

combat::Victor BattlesAhead::Ending(long slot, combat::WholeSide& attacker,
                                    combat::WholeSide& defender) {
  const ForeseenBattle* foreseen = Find(slot, attacker, defender);
  if (foreseen == nullptr) return FightOnSlotStream(seed_, slot, tables_, attacker, defender);
  for (int c = 1; c <= 6; ++c) {
    attacker[c] = foreseen->attackerAfter[static_cast<size_t>(c - 1)];
    defender[c] = foreseen->defenderAfter[static_cast<size_t>(c - 1)];
  }
  return foreseen->victor;
}

const ForeseenBattle* BattlesAhead::Find(long slot, const combat::WholeSide& attacker,
                                         const combat::WholeSide& defender) {
  if (!active_) return nullptr;
  Window& window = windows_[walking_];
  const std::vector<Arrival>& arrivals = window.arrivals;
  while (window.next < arrivals.size() && arrivals[window.next].slot < slot) ++window.next;
  if (window.next == arrivals.size() || arrivals[window.next].slot != slot) return nullptr;
  // The battles the walk asks for next are on their way from the workers' caches.
  if (window.next + kLookAhead < window.battles.size()) {
    __builtin_prefetch(&window.battles[window.next + kLookAhead]);
  }
  const ForeseenBattle& battle = window.battles[window.next];
  if (battle.slot != slot || !Same(attacker, battle.attacker) || !Same(defender, battle.defender)) {
    return nullptr;
  }
  ++taken_;
  return &battle;
}

}  // namespace vd
