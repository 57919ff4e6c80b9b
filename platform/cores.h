// SPDX-License-Identifier: MIT
#pragma once

namespace vd {

// The processors this process may run on (its affinity, where the host tells it), at least 1.
int UsableCores();

// Code with an AVX2 build beside its plain one (the generator's lanes, the battles' hit
// groups) is built so on x86-64 with GCC or Clang; the same integer operations, so the same
// numbers, and taken where the processor has AVX2.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define VD_AVX2_BUILDS 1
// Whether this processor has AVX2: asked at the first use rather than through an ifunc, which
// would run before a sanitizer's runtime is ready.
bool HasAvx2();
#endif

}  // namespace vd
