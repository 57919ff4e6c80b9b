// SPDX-License-Identifier: MIT
#include "platform/prefault.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace vd {

void PrefaultForWriting(void* begin, std::size_t bytes) {
#if defined(MADV_POPULATE_WRITE)
  const long pageSize = sysconf(_SC_PAGESIZE);
  if (pageSize <= 0 || bytes == 0) return;
  const auto page = static_cast<std::uintptr_t>(pageSize);
  const auto start = reinterpret_cast<std::uintptr_t>(begin);
  // Whole pages only: a page the range shares with other memory is left to fault as usual.
  const std::uintptr_t first = (start + page - 1) / page * page;
  const std::uintptr_t end = (start + bytes) / page * page;
  if (end <= first) return;
  // Refused on kernels before 5.14, and for memory it cannot populate: nothing to do then.
  (void)madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);
#else
  (void)begin;
  (void)bytes;
#endif
}

}  // namespace vd
