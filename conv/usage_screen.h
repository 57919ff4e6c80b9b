// SPDX-License-Identifier: MIT
#pragma once

#include "platform/console.h"

namespace vd {

// The beep and the placed, coloured lines that tell the sysop how to call vdconv.
void ShowUsageScreen(Console& console);

}  // namespace vd
