#include "standings/statistics.h"

namespace vd {

void UpdateEmpireStats(Run& run) {
  Progress(run, 14, "UpdateEmpireStats", "Updating Empire Stats");
}

}  // namespace vd
