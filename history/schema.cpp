// SPDX-License-Identifier: MIT
#include "history/schema.h"

namespace vd {

namespace {

// Version 1. Months are keyed within their game by year * 12 + month - 1; names are kept as
// the board's code page 437 bytes (the *_cp437 blobs) and as UTF-8 text. An empire's months are
// found through the primary key (month, number), one look-up per month of its game, so a
// recording only appends to the end of the table and needs no second index to keep.
constexpr const char* kVersion1 = R"(
CREATE TABLE games (
  id INTEGER PRIMARY KEY,
  systems INTEGER NOT NULL,
  empire_slots INTEGER NOT NULL
);
CREATE TABLE months (
  id INTEGER PRIMARY KEY,
  game INTEGER NOT NULL REFERENCES games (id),
  month_key INTEGER NOT NULL,
  month INTEGER NOT NULL,
  year INTEGER NOT NULL,
  months_run INTEGER NOT NULL,
  live_empires INTEGER NOT NULL,
  leader INTEGER NOT NULL,
  leader_score INTEGER NOT NULL,
  conqueror INTEGER NOT NULL,
  recorded_at TEXT NOT NULL,
  UNIQUE (game, month_key)
);
CREATE TABLE empire_months (
  month INTEGER NOT NULL REFERENCES months (id),
  number INTEGER NOT NULL,
  empire_cp437 BLOB NOT NULL,
  empire TEXT NOT NULL,
  player_cp437 BLOB NOT NULL,
  player TEXT NOT NULL,
  systems INTEGER NOT NULL,
  score INTEGER NOT NULL,
  population INTEGER NOT NULL,
  ships1 INTEGER NOT NULL,
  ships2 INTEGER NOT NULL,
  ships3 INTEGER NOT NULL,
  ships4 INTEGER NOT NULL,
  ships5 INTEGER NOT NULL,
  ships6 INTEGER NOT NULL,
  short_range INTEGER NOT NULL,
  mid_range INTEGER NOT NULL,
  long_range INTEGER NOT NULL,
  assets INTEGER NOT NULL,
  PRIMARY KEY (month, number)
) WITHOUT ROWID;
CREATE TABLE eliminations (
  month INTEGER NOT NULL REFERENCES months (id),
  number INTEGER NOT NULL,
  empire_cp437 BLOB NOT NULL,
  empire TEXT NOT NULL,
  player_cp437 BLOB NOT NULL,
  player TEXT NOT NULL,
  PRIMARY KEY (month, number)
) WITHOUT ROWID;
CREATE TABLE hall_of_fame (
  game INTEGER PRIMARY KEY REFERENCES games (id),
  first_month INTEGER NOT NULL REFERENCES months (id),
  last_month INTEGER NOT NULL REFERENCES months (id),
  winner INTEGER NOT NULL,
  empire_cp437 BLOB NOT NULL,
  empire TEXT NOT NULL,
  player_cp437 BLOB NOT NULL,
  player TEXT NOT NULL,
  score INTEGER NOT NULL,
  empires_played INTEGER NOT NULL
);
)";

// Version 2. Each game keeps the fingerprint of its galaxy as its latest month left it: four
// bytes per system (SystemPrint, little-endian); NULL for a game recorded before it was kept.
constexpr const char* kVersion2 = R"(
ALTER TABLE games ADD COLUMN galaxy BLOB;
)";

}  // namespace

const char* HistoryMigration(int64_t from) {
  switch (from) {
    case 0:
      return kVersion1;
    case 1:
      return kVersion2;
    default:
      return nullptr;
  }
}

}  // namespace vd
