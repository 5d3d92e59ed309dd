// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/vectorstate.h"

#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
#include <immintrin.h>
#define KAVELO_CLEARS_UPPER_STATE 1
#endif

namespace kavelo {

#ifdef KAVELO_CLEARS_UPPER_STATE
namespace {

// The attribute allows AVX in this function alone, so the caller must check the CPU first.
__attribute__((target("avx"))) void zeroUpper()
{
    _mm256_zeroupper();
}

} // namespace
#endif

void clearUpperVectorState()
{
#ifdef KAVELO_CLEARS_UPPER_STATE
    // Static, so the CPU is asked only on the first call.
    static const bool avx = __builtin_cpu_supports("avx");
    if (avx)
        zeroUpper();
#endif
}

} // namespace kavelo
