// SPDX-License-Identifier: MIT
#include "game/place.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace vd {
namespace {

// One step of a run's walk: a bare phase (what empty) or a numbered record.
struct Step {
  const char* phase;
  const char* what;
  long n;
};

// Each walk ends on the place the failure line must name.
TEST(Place, SpellsTheLastPlaceSet) {
  static const char kShared[] = "UpdateEmpireStats";
  const struct {
    std::vector<Step> steps;
    std::string expected;
  } cases[] = {
      {{}, ""},
      {{{"ChangeDate", "", 0}}, "ChangeDate"},
      {{{"MoveSquadrons", "slot", 17}}, "MoveSquadrons, slot 17"},
      // Only the number moves while the phase walks, including to longer and shorter numbers.
      {{{"MoveSquadrons", "slot", 9},
        {"MoveSquadrons", "slot", 983010},
        {"MoveSquadrons", "slot", 4}},
       "MoveSquadrons, slot 4"},
      // A new record kind in the same phase, and back to a bare phase.
      {{{kShared, "squadron", 5}, {kShared, "system", 6}}, "UpdateEmpireStats, system 6"},
      {{{kShared, "empire", 32767}, {"closing the game files", "", 0}}, "closing the game files"},
      // A bare phase, then numbered records of a phase with the same name.
      {{{"EliminateEmpires", "", 0}, {"EliminateEmpires", "message", 3}},
       "EliminateEmpires, message 3"},
      {{{"CalculateScores", "empire", -1}}, "CalculateScores, empire -1"},
  };
  for (const auto& c : cases) {
    Place place;
    for (const Step& step : c.steps) {
      if (*step.what == '\0') {
        place.Set(step.phase);
      } else {
        place.Set(step.phase, step.what, step.n);
      }
      // Asking between the steps must not leave a stale spelling behind.
      (void)place.Text();
    }
    EXPECT_EQ(place.Text(), c.expected);
  }
}

// A name is told apart by what it says, not by where it is kept: the same buffer holding
// another phase's name is another phase.
TEST(Place, ANameRewrittenInPlaceIsANewPlace) {
  char phase[] = "GrowPopulations";
  char what[] = "system";
  Place place;
  place.Set(phase, what, 3);
  std::copy_n("CalculateScores", 15, phase);  // as long as the first, in the same place
  std::copy_n("empire", 6, what);
  place.Set(phase, what, 4);
  EXPECT_EQ(place.Text(), "CalculateScores, empire 4");
}

// Spelled only when asked: a walk that is never asked still ends on the right place.
TEST(Place, UnaskedStepsStillCount) {
  Place place;
  place.Set("GrowPopulations", "system", 1);
  EXPECT_EQ(place.Text(), "GrowPopulations, system 1");
  for (long s = 2; s <= 1000; ++s) place.Set("GrowPopulations", "system", s);
  EXPECT_EQ(place.Text(), "GrowPopulations, system 1000");
}

// A walk renumbers its place, and sets it whole again after anything else set another.
TEST(Place, AWalkNamesItsRecordsWhateverIsSetInBetween) {
  Place place;
  PlaceWalk walk(place, "MoveSquadrons", "slot");
  walk.At(1);
  EXPECT_EQ(place.Text(), "MoveSquadrons, slot 1");
  walk.At(2);
  EXPECT_EQ(place.Text(), "MoveSquadrons, slot 2");
  place.Set("SendMessage");  // a battle on the way
  EXPECT_EQ(place.Text(), "SendMessage");
  walk.At(3);
  EXPECT_EQ(place.Text(), "MoveSquadrons, slot 3");
  place.Set("MoveSquadrons", "system", 9);  // same phase, another record kind
  walk.At(4);
  EXPECT_EQ(place.Text(), "MoveSquadrons, slot 4");
  walk.At(5);  // not asked in between: the number still moves
  walk.At(983010);
  EXPECT_EQ(place.Text(), "MoveSquadrons, slot 983010");
}

}  // namespace
}  // namespace vd
