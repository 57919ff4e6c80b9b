// SPDX-License-Identifier: MIT
#include "platform/large_memory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <new>

namespace vd {

namespace {

// The huge page of the common hosts (x86-64, 4 KB-page ARM). On a host whose huge pages differ
// the blocks are merely placed less well; nothing else depends on it.
constexpr std::size_t kHugePage = std::size_t{2} << 20;

std::size_t PageSize() {
  const long page = sysconf(_SC_PAGESIZE);
  return page > 0 ? static_cast<std::size_t>(page) : 4096;
}

std::size_t RoundUp(std::size_t bytes, std::size_t unit) {
  return (bytes + unit - 1) / unit * unit;
}

bool Mapped(std::size_t bytes) {
#if defined(MADV_HUGEPAGE)
  return bytes >= kHugePage;
#else
  (void)bytes;
  return false;
#endif
}

}  // namespace

void* AllocateLarge(std::size_t bytes) {
  if (!Mapped(bytes)) return ::operator new(bytes);
#if !defined(MADV_HUGEPAGE)
  return ::operator new(bytes);
#else
  // Mapped with room to start on a huge-page boundary, then cut to the block's own pages: the
  // kernel uses huge pages only for whole aligned ones inside the block, so the block's tail
  // stays in small pages and no byte is resident that an ordinary block would not have.
  const std::size_t length = RoundUp(bytes, PageSize());
  if (length > SIZE_MAX - kHugePage) throw std::bad_alloc();
  void* raw =
      mmap(nullptr, length + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) throw std::bad_alloc();
  char* const start = static_cast<char*>(raw);
  const auto address = reinterpret_cast<std::uintptr_t>(start);
  char* const block = start + (RoundUp(address, kHugePage) - address);
  if (block > start) munmap(start, static_cast<std::size_t>(block - start));
  char* const end = start + length + kHugePage;
  if (end > block + length)
    munmap(block + length, static_cast<std::size_t>(end - (block + length)));
  // Only advice: a host without transparent huge pages refuses it and the block still works.
  madvise(block, length, MADV_HUGEPAGE);
  return block;
#endif
}

void FreeLarge(void* block, std::size_t bytes) noexcept {
  if (block == nullptr) return;
  if (!Mapped(bytes)) {
    ::operator delete(block);
    return;
  }
  munmap(block, RoundUp(bytes, PageSize()));
}

}  // namespace vd
