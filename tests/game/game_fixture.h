#pragma once

#include "support/run_fixture.h"

namespace vd::test {

using GameFixture = RunFixture;

}  // namespace vd::test
