#include "standings/bulletins.h"

namespace vd {

void MakeStandingsBulletins(Run& run, const std::string&, const std::string&) {
  Progress(run, 11, "MakeStandingsBulletins", "Making Bulletins");
}

void MakeVictoryBulletins(Run& run, const std::string&, const std::string&, int16_t) {
  Progress(run, 11, "MakeVictoryBulletins", "Making Victory Bulletins");
}

}  // namespace vd
