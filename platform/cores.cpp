// SPDX-License-Identifier: MIT
// How many processors the run may use.
#include "platform/cores.h"

#include <thread>

#if defined(__linux__)
#include <sched.h>
#endif

namespace vd {

int UsableCores() {
#if defined(__linux__)
  // A board may pin the night's run to some processors (taskset, a container's cpuset): the
  // count of the whole machine would overcommit them.
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    const int count = CPU_COUNT(&set);
    if (count > 0) return count;
  }
#endif
  const unsigned count = std::thread::hardware_concurrency();
  return count > 0 ? static_cast<int>(count) : 1;
}

#ifdef VD_AVX2_BUILDS
bool HasAvx2() {
  static const bool avx2 = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
  }();
  return avx2;
}
#endif

}  // namespace vd
