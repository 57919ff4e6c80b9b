// SPDX-License-Identifier: MIT
#pragma once

#include "history/history.h"

namespace vd {

// BEGIN IMMEDIATE ... COMMIT: the write lock from the start, so a second recorder waits at the
// beginning instead of failing halfway; rolled back unless committed.
class Transaction {
 public:
  explicit Transaction(HistoryDb& db);
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  void Commit();

 private:
  HistoryDb& db_;
  bool open_ = false;
};

}  // namespace vd
