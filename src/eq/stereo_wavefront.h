#pragma once
// The ten-band cascade over whole stereo frames, with the bands' work spread across
// vector lanes. Kernels for CPU features found at run time; every kernel gives the
// one-sample cascade's result within float rounding.

#include <cstddef>
#include <vector>

#include "eq/biquad_history.h"
#include "eq/eq_coefficients.h"

namespace morvanta {

// Runs `frames` interleaved stereo frames through the ten bands in place, each output
// clamped to -1..1, then times `gain`; the histories carry the stream on. The bands are peaking bands,
// whose a1 equals their b1 (identity bands included).
using EqStereoKernel = void (*)(const EqBands& bands, EqChannelHistory& left, EqChannelHistory& right,
                                float* samples, std::size_t frames, float gain);

// The vector kernels this CPU runs, fastest first: AVX-512, AVX2 with FMA. Empty where it
// has neither.
std::vector<EqStereoKernel> eq_stereo_kernels();

// The first of them; null where there is none.
EqStereoKernel fastest_eq_stereo_kernel();

}  // namespace morvanta
