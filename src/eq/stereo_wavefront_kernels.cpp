#include <immintrin.h>

#include <algorithm>

#include "eq/stereo_wavefront.h"

// Each kernel is compiled for its own instruction set through function attributes, so
// nothing of it can leak into code that runs on a CPU without that set.

namespace morvanta {

#define MORVANTA_EQ_NAMESPACE avx2_kernel
#define MORVANTA_EQ_TARGET __attribute__((target("avx2,fma")))
// Inlined and unrolled, so that the state lives in registers.
#define MORVANTA_EQ_INLINE __attribute__((target("avx2,fma"), always_inline)) inline
#define MORVANTA_EQ_LAMBDA __attribute__((target("avx2,fma"), always_inline))
#define MORVANTA_EQ_AVX512 0
#include "stereo_wavefront_kernel.inc"
#undef MORVANTA_EQ_NAMESPACE
#undef MORVANTA_EQ_TARGET
#undef MORVANTA_EQ_INLINE
#undef MORVANTA_EQ_LAMBDA
#undef MORVANTA_EQ_AVX512

// The same with 32 vector registers, enough for the whole state, and a two-source shuffle.
#define MORVANTA_EQ_NAMESPACE avx512_kernel
#define MORVANTA_EQ_TARGET __attribute__((target("avx2,fma,avx512f,avx512vl")))
#define MORVANTA_EQ_INLINE __attribute__((target("avx2,fma,avx512f,avx512vl"), always_inline)) inline
#define MORVANTA_EQ_LAMBDA __attribute__((target("avx2,fma,avx512f,avx512vl"), always_inline))
#define MORVANTA_EQ_AVX512 1
#include "stereo_wavefront_kernel.inc"

std::vector<EqStereoKernel> eq_stereo_kernels() {
  __builtin_cpu_init();
  std::vector<EqStereoKernel> kernels;
  if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl"))
    kernels.push_back(avx512_kernel::stereo_frames);
  if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma")) kernels.push_back(avx2_kernel::stereo_frames);
  return kernels;
}

EqStereoKernel fastest_eq_stereo_kernel() {
  static const EqStereoKernel fastest = [] {
    auto kernels = eq_stereo_kernels();
    return kernels.empty() ? nullptr : kernels.front();
  }();
  return fastest;
}

}  // namespace morvanta
