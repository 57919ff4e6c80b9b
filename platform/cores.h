// SPDX-License-Identifier: MIT
#pragma once

namespace vd {

// The processors this process may run on (its affinity, where the host tells it), at least 1.
int UsableCores();

}  // namespace vd
