// SPDX-License-Identifier: MIT
#include "standings/statistics.h"

#include <array>
#include <cstdint>
#include <limits>
#include <vector>

#include "standings/owners.h"
#include "text/extended.h"
#include "text/last_of.h"

namespace vd {

namespace {

// One empire's totals as the galaxy gives them. Sums are exact and stored as the nearest value
// the field holds; the range counts are kept as stored, clamped after every addition.
struct Totals {
  int64_t population = 0;
  int64_t systems = 0;
  std::array<int64_t, 7> ships{};
  int16_t shortRange = 0;
  int16_t midRange = 0;
  int16_t longRange = 0;
  int64_t assets = 0;
};

// A whole sum stored as the nearest value the field holds: in Extended, where every sum here is
// exact (they stay far below 2^63), that is the sum clamped to the field's range.
template <typename Field>
Field Clamped(int64_t sum) {
  if (sum < std::numeric_limits<Field>::min()) return std::numeric_limits<Field>::min();
  if (sum > std::numeric_limits<Field>::max()) return std::numeric_limits<Field>::max();
  return static_cast<Field>(sum);
}

// Adds one system's installation value to a count, as stored, never below 0.
void AddInstallations(int16_t& count, int16_t value) {
  count = Clamped<int16_t>(int64_t{count} + value);
  if (count < 1) count = 0;
}

// The last n with n <= bound, as a walk from 1 counts them; none below 1 (or for NaN).
long LastNumber(float bound) {
  if (!(bound >= 1)) return 0;
  constexpr long kLargest = std::numeric_limits<long>::max();
  if (bound >= static_cast<float>(kLargest)) return kLargest;
  return static_cast<long>(bound);
}

float RoundRating(float rating) {
  float t = static_cast<float>(Extended(rating) * Extended(10.0f));
  t = static_cast<float>(Floor(Extended(t) + Extended(0.5f)));
  return static_cast<float>(Extended(t) / Extended(10.0f));
}

// One pass over the squadron slots and one over the systems, in ascending order, so every
// empire's range counts see its systems in the same order as a walk per empire would.
std::vector<Totals> GatherTotals(Run& run) {
  const long owners = OwnerRange(run);
  std::vector<Totals> totals(static_cast<size_t>(owners) + 1);
  // An empire's slots lie together: each run of one owner's slots is summed on its own and
  // then added to the owner's totals, rather than every slot's ships through the totals.
  // Nothing here can fail, so the place is named once, as the walk leaves it.
  const long slots = LastNumber(run.squadronSlots);
  for (long q = 1; q <= slots;) {
    const int16_t owner = run.squadrons.Get(q).owner;
    int64_t ships[7] = {};
    for (; q <= slots; ++q) {
      const Squadron& squadron = run.squadrons.Get(q);
      if (squadron.owner != owner) break;
      for (size_t i = 1; i <= 6; ++i) ships[i] += squadron.ships[i];
    }
    if (owner < 1 || owner > owners) continue;
    Totals& t = totals[static_cast<size_t>(owner)];
    for (size_t i = 1; i <= 6; ++i) t.ships[i] += ships[i];
  }
  if (slots >= 1) {
    At(run, "UpdateEmpireStats", "squadron", slots);
    // The working record as reading every slot into it leaves it.
    ReadSquadron(run, slots);
  }
  PlaceWalk walkSystem(run.place, "UpdateEmpireStats", "system");
  long last = 0;
  for (long s = 1; static_cast<double>(s) <= run.config.numSystems; ++s) {
    walkSystem.At(s);
    last = s;
    // Owners are scattered: their totals are fetched a few systems ahead.
    const long ahead = run.planets.Get(s + kOwnersAhead).owner;
    if (ahead >= 1 && ahead <= owners) __builtin_prefetch(&totals[static_cast<size_t>(ahead)]);
    const Planet& planet = run.planets.Get(s);
    const long systemOwner = planet.owner;
    if (systemOwner < 1 || systemOwner > owners) continue;
    Totals& t = totals[static_cast<size_t>(systemOwner)];
    t.population += planet.population;
    t.systems += 1;
    for (size_t i = 1; i <= 6; ++i) t.ships[i] += planet.ships[i];
    AddInstallations(t.shortRange, planet.shortRange);
    AddInstallations(t.midRange, planet.midRange);
    AddInstallations(t.longRange, planet.longRange);
    t.assets += planet.assets;
  }
  if (last > 0) ReadPlanet(run, last);
  return totals;
}

}  // namespace

void UpdateEmpireStats(Run& run) {
  Progress(run, 14, "UpdateEmpireStats", "Updating Empire Stats");
  run.conqueror = 0;
  const std::vector<Totals> totals = GatherTotals(run);
  const Totals none;
  // Neighbouring empires often hold the same rating.
  LastOf<float, RoundRating> ratings;
  PlaceWalk walkEmpire(run.place, "UpdateEmpireStats", "empire");
  for (long e = 1; static_cast<double>(e) <= run.config.numEmpires; ++e) {
    walkEmpire.At(e);
    ReadEmpire(run, e);
    const Totals& t =
        static_cast<size_t>(e) < totals.size() ? totals[static_cast<size_t>(e)] : none;
    Empire& empire = run.empire;
    empire.population = Clamped<int32_t>(t.population);
    empire.systemCount = Clamped<int16_t>(t.systems);
    for (size_t i = 1; i <= 6; ++i) empire.ships[i] = Clamped<int16_t>(t.ships[i]);
    empire.shortRangeCount = t.shortRange;
    empire.midRangeCount = t.midRange;
    empire.longRangeCount = t.longRange;
    empire.assetTotal = Clamped<int16_t>(t.assets);
    empire.dailyAllowance = 10;
    empire.rating = ratings.Of(empire.rating);
    // The empire that owns every system; with no systems at all every empire does, and the last
    // one stays.
    if (static_cast<double>(t.systems) == static_cast<double>(run.config.numSystems)) {
      run.conqueror = static_cast<int16_t>(e);
    }
    WriteEmpire(run, e);
  }
}

}  // namespace vd
