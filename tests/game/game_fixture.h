// SPDX-License-Identifier: MIT
// The game library tests' run over an in-memory game directory (the shared RunFixture).
#pragma once

#include "support/run_fixture.h"

namespace vd::test {

using GameFixture = RunFixture;

}  // namespace vd::test
