// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <memory>

namespace vd {

// Memory for the large tables a run holds (tens of megabytes, touched once all through when a
// file is loaded). Blocks of a few megabytes come from the host in huge pages where it offers
// them, so filling a table takes a few page faults, not thousands; smaller ones, or a host
// without them, get ordinary memory. Out of memory throws std::bad_alloc.
void* AllocateLarge(std::size_t bytes);
void FreeLarge(void* block, std::size_t bytes) noexcept;

// An allocator for std::vector over AllocateLarge.
template <class T>
struct LargeAllocator {
  using value_type = T;
  LargeAllocator() = default;
  template <class U>
  explicit LargeAllocator(const LargeAllocator<U>& /*other*/) {}
  T* allocate(std::size_t n) { return static_cast<T*>(AllocateLarge(n * sizeof(T))); }
  void deallocate(T* p, std::size_t n) noexcept { FreeLarge(p, n * sizeof(T)); }
  template <class U>
  bool operator==(const LargeAllocator<U>& /*other*/) const {
    return true;
  }
};

}  // namespace vd
