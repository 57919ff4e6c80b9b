// SPDX-License-Identifier: MIT
// FightBattle: a battle's rounds, whole-number or step by step, and its capture or repulse.
#include "turn/battle.h"

#include <algorithm>
#include <array>
#include <string>

#include "game/news.h"
#include "game/safe_text.h"
#include "text/number_text.h"
#include "turn/battle_rounds.h"
#include "turn/combat.h"
#include "turn/combat_steps.h"

namespace vd {

namespace {

constexpr float kUndecided = 99999;

// The name of empire n, just read as the working record, as it goes into a line: all 25 bytes,
// made safe to print. Taken from the table's record, the same bytes: the working record's copy
// may still be on its way to memory.
class EmpireNameText {
 public:
  EmpireNameText(const Run& run, long n) {
    const auto& name = run.empires.Get(n).empireName;
    std::transform(name.begin(), name.end(), bytes_.begin(), SafeNameByte);
  }
  std::string_view View() const { return {bytes_.data(), bytes_.size()}; }

 private:
  std::array<char, sizeof(Empire::empireName)> bytes_{};
};

// Each ship present adds strength + floor((strength - 1) x r + 1), one draw per ship.
void GatherDamage(Run& run, const std::array<float, 7>& ships, const std::array<float, 7>& strength,
                  float& pool) {
  for (int c = 1; c <= 6; ++c) {
    pool =
        combat::AddClassDamage(pool, strength[c], ships[c], [&run] { return run.random.Next(); });
  }
}

void Repel(Run& run, std::string_view s) {
  const int16_t attacker = run.arrival.owner;
  SendMessage(run, 0, attacker, {" You were defeated at system #", s});
  ReadEmpire(run, attacker);
  const EmpireNameText name(run, attacker);
  const std::string_view n = name.View();
  AddNews(run, {" @X0C", n, " was defeated at system #", s});
  SetColour(run, 5);
  run.console.WriteLine({" ", n, " was defeated at system #", s});
}

// Removes an installation; its former owner, when an empire, has one fewer of that kind.
void ClearInstallation(int16_t& flag, int16_t& count, bool formerIsEmpire) {
  if (flag == 0) return;
  flag = 0;
  if (formerIsEmpire) count = static_cast<int16_t>(count - 1);
}

void Capture(Run& run, std::string_view s) {
  const int16_t attacker = run.arrival.owner;
  SendMessage(run, 0, attacker, {" You captured system #", s});
  ReadEmpire(run, attacker);
  {
    const EmpireNameText name(run, attacker);
    const std::string_view n = name.View();
    AddNews(run, {"@X0A System #", s, " was captured by ", n, "@X0B"});
    SetColour(run, 4);
    run.console.WriteLine({" System #", s, " was captured by ", n});
  }

  Planet& planet = run.planet;
  const int16_t formerOwner = planet.owner;
  planet.owner = attacker;
  const bool formerIsEmpire = IsEmpireNumber(run, formerOwner);
  if (formerIsEmpire) ReadEmpire(run, formerOwner);
  ClearInstallation(planet.shortRange, run.empire.shortRangeCount, formerIsEmpire);
  ClearInstallation(planet.midRange, run.empire.midRangeCount, formerIsEmpire);
  ClearInstallation(planet.longRange, run.empire.longRangeCount, formerIsEmpire);

  planet.population = combat::CapturedPopulation(planet.population);
  planet.yieldFactor = combat::LoweredYieldFactor(planet.yieldFactor);
  if (planet.yieldFactor < 1) planet.yieldFactor = 1;
  for (int c = 1; c <= 6; ++c) planet.ships[c] = 0;
  WritePlanet(run, run.arrival.system);

  ReadSquadron(run, run.arrival.slot);
  for (int c = 1; c <= 6; ++c) {
    run.squadron.ships[c] = combat::StoredCount(run.attackerShips[c], run.place);
  }
  WriteSquadron(run, run.arrival.slot);

  if (formerIsEmpire) {
    WriteEmpire(run, formerOwner);
    ReadEmpire(run, attacker);
    const EmpireNameText name(run, attacker);
    SendMessage(run, 0, formerOwner, {" System #", s, " was taken by ", name.View()});
  }
}

// The counts of one side as a record holds them.
using StoredShips = std::array<int16_t, 7>;

// The whole-number rounds with these tables for the sides the records hold: the winner, or
// kUndecided when the sides do not fit them. Sides with counts 0 or more draw from the
// arrival's own stream, so a battle `ahead` fought with the same sides ended alike; a side with
// a count below zero (a record written elsewhere) draws from the run's own stream, as the step
// by step battle always did, battle after battle.
float FightWholeRounds(Run& run, const combat::BattleTables& tables, BattlesAhead* ahead,
                       const StoredShips& attackerShips, const StoredShips& defenderShips) {
  combat::WholeSide attacker;
  combat::WholeSide defender;
  combat::Victor victor = combat::Victor::kDefender;
  if (combat::WholeSideFits(attackerShips, tables.attack, attacker) &&
      combat::WholeSideFits(defenderShips, tables.defence, defender)) {
    victor = ahead != nullptr
                 ? ahead->Ending(run.arrival.slot, attacker, defender)
                 : FightOnSlotStream(*run.battleSeed, run.arrival.slot, tables, attacker, defender);
  } else if (run.ownDraws != nullptr &&
             combat::DamagedSideFits(attackerShips, tables.attack, attacker) &&
             combat::DamagedSideFits(defenderShips, tables.defence, defender)) {
    combat::OwnStreamDraws draws(*run.ownDraws);
    victor = combat::FightRounds(attacker, defender, tables, draws);
  } else {
    return kUndecided;
  }
  for (int c = 1; c <= 6; ++c) {
    run.attackerShips[c] = static_cast<float>(attacker[c]);
    run.defenderShips[c] = static_cast<float>(defender[c]);
  }
  return victor == combat::Victor::kDefender ? run.planet.owner : run.arrival.owner;
}

// The rounds in whole numbers with the run's own generator, when the sides and tables allow it
// (turn/battle_rounds.h): the winner, or kUndecided when they do not.
float FightWholeRounds(Run& run, BattlesAhead* ahead, const StoredShips& attackerShips,
                       const StoredShips& defenderShips) {
  if (!run.battleSeed) return kUndecided;
  if (ahead != nullptr && ahead->Tables() != nullptr) {
    return FightWholeRounds(run, *ahead->Tables(), ahead, attackerShips, defenderShips);
  }
  combat::BattleTables own;
  if (!combat::WholeTables(run.attackStrength, run.defenceStrength, run.hullStrength, own)) {
    return kUndecided;
  }
  return FightWholeRounds(run, own, nullptr, attackerShips, defenderShips);
}

}  // namespace

void FightBattle(Run& run, BattlesAhead* ahead) {
  SetColour(run, 12);
  run.console.TabTo(5);
  run.console.Write("Battle!");

  float attackerDamage = 0;
  float defenderDamage = 0;
  ReadSquadron(run, run.arrival.slot);
  ReadPlanet(run, run.arrival.system);
  // The sides from the records just read, as the tables hold them (see EmpireNameText).
  const Squadron& squadron = run.squadrons.Get(run.arrival.slot);
  const Planet& planet = run.planets.Get(run.arrival.system);
  for (int c = 1; c <= 6; ++c) {
    run.attackerShips[c] = squadron.ships[c];
    run.defenderShips[c] = planet.ships[c];
  }

  float winner = FightWholeRounds(run, ahead, squadron.ships, planet.ships);
  while (winner == kUndecided) {
    GatherDamage(run, run.attackerShips, run.attackStrength, attackerDamage);
    GatherDamage(run, run.defenderShips, run.defenceStrength, defenderDamage);
    if (combat::TotalBelowOne(run.defenderShips)) winner = run.arrival.owner;
    // Tested second: when both sides are empty the defender wins.
    if (combat::TotalBelowOne(run.attackerShips)) winner = run.planet.owner;
    if (winner == kUndecided) CombatRounds(run, attackerDamage, defenderDamage);
  }

  const std::string s = NumberText(static_cast<int32_t>(run.arrival.system));
  if (winner == run.planet.owner) {
    Repel(run, s);
  } else if (winner == run.arrival.owner) {
    Capture(run, s);
  }
}

}  // namespace vd
