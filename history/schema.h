// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

namespace vd {

// Marks a database as a Vorandia history (SQLite's application id): "VDHI".
inline constexpr int64_t kHistoryApplicationId = 0x56444849;

// The schema version this build writes; older ones are brought up to it by the steps below.
inline constexpr int64_t kHistorySchemaVersion = 2;

// The SQL that takes a database from schema version `from` to `from + 1` (0: an empty file).
const char* HistoryMigration(int64_t from);

}  // namespace vd
