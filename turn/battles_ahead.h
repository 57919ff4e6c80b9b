// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "game/run.h"
#include "turn/battle_rounds.h"
#include "turn/worker_threads.h"

namespace vd {

// A battle fought ahead: the sides it began with and how it ended, classes 1 to 6. One cache
// line each, so that workers writing neighbours do not contend for a line.
struct alignas(64) ForeseenBattle {
  using Ships = std::array<int16_t, 6>;
  long slot = 0;  // the slot it was fought for; 0 before its first battle
  combat::Victor victor = combat::Victor::kDefender;
  Ships attacker{};
  Ships defender{};
  Ships attackerAfter{};
  Ships defenderAfter{};
};

// A whole-number battle as a seeded month fights it, wherever that is: on the stream of the
// arriving squadron's slot, SeededRandom(seed, slot), so its ending depends on nothing but the
// seed, the slot, the two sides and the tables. Leaves the sides as the battle leaves them.
combat::Victor FightOnSlotStream(uint32_t seed, long slot, const combat::BattleTables& tables,
                                 combat::WholeSide& attacker, combat::WholeSide& defender);

// The whole-number battles of a month's arrivals, fought on worker threads ahead of the walk
// over the squadron slots: while the walk handles one window of slots, the workers fight the
// battles of the next. Each battle draws from the stream of the run's generator that belongs
// to its slot, so its ending depends on nothing but the slot and the two sides: FightBattle
// takes a foreseen ending only for the same slot and sides, and otherwise fights the battle
// itself on the same stream. The workers follow each system's owner and ships through
// the month's arrivals as the walk changes them, a range of systems at a time; a system
// whose ships a whole-number battle cannot take is left to the walk from then on.
class BattlesAhead {
 public:
  // Nothing is fought ahead without the battles' seed (a test's scripted draws) or with tables the
  // whole-number battle cannot take. `workers`: threads to fight on; 0 fights each window on the
  // calling thread when the walk reaches it.
  BattlesAhead(const Run& run, int workers);
  ~BattlesAhead();  // waits for the workers and ends them
  BattlesAhead(const BattlesAhead&) = delete;
  BattlesAhead& operator=(const BattlesAhead&) = delete;

  // Workers for this host: one fewer than the processors the run may use (the walk has one),
  // at most 8.
  static int WorkersForHost();

  // Before the walk handles `slot`: when `slot` starts a new window, waits for that window's
  // battles and sets the workers on the next one.
  void Prepare(long slot);

  // The ending of the battle from `slot` with these sides, which it leaves as the battle
  // leaves them: the one foreseen, when the workers fought this slot with these very sides,
  // else the battle fought now on the same stream. The walk asks in slot order, and only when
  // Tables() is not null.
  combat::Victor Ending(long slot, combat::WholeSide& attacker, combat::WholeSide& defender);

  // The battle from `slot`, when it was fought ahead with these sides. The walk asks in slot
  // order.
  const ForeseenBattle* Find(long slot, const combat::WholeSide& attacker,
                             const combat::WholeSide& defender);

  // How many endings Find has handed out.
  long Taken() const { return taken_; }

  // The whole-number tables, or null when nothing is fought ahead.
  const combat::BattleTables* Tables() const { return active_ ? &tables_ : nullptr; }

 private:
  struct Arrival {
    long slot = 0;
    int16_t owner = 0;
    int16_t system = 0;
    std::array<int16_t, 7> ships{};
  };
  // A system as the arrivals fought so far leave it.
  struct System {
    bool known = true;
    int16_t owner = 0;
    std::array<int16_t, 7> ships{};
  };
  // A window of slots: its arrivals and their battles in slot order, and its shares, each the
  // arrivals at a range of systems; `next` is where Find looks first.
  struct Window {
    long first = 0;
    long end = 0;  // the first slot after it
    bool planned = false;
    bool launched = false;
    std::vector<Arrival> arrivals;
    std::vector<ForeseenBattle> battles;
    std::vector<std::vector<uint32_t>> shares;
    std::atomic<size_t> unclaimed{0};  // the first share no thread has taken
    size_t next = 0;
  };

  size_t ShareOf(int16_t system) const;
  void Plan(Window& window, long first);
  void Launch(Window& window);
  // Waits for the window's battles; `help`: fights the shares no worker has taken yet.
  void Wait(Window& window, bool help);
  void FightShares(Window& window) noexcept;
  void FightShare(Window& window, size_t share) noexcept;

  const Run& run_;
  bool active_ = false;
  uint32_t seed_ = 0;
  combat::BattleTables tables_;
  size_t shareCount_ = 1;
  long monthEnd_ = 1;  // the first slot past the month's (MoveSquadrons' bound)
  std::array<Window, 2> windows_;
  Window* fighting_ = nullptr;  // the window the workers are given
  std::unique_ptr<WorkerThreads> crew_;
  size_t walking_ = 0;  // the window the walk is in
  long taken_ = 0;
  std::vector<System> systems_;  // by system number
};

}  // namespace vd
