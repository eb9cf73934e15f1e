#pragma once
// The ten-band cascade over whole stereo frames, with the bands' work spread across
// vector lanes. Kernels for CPU features found at run time; every kernel gives the
// one-sample cascade's result within float rounding.

#include <array>
#include <cstddef>
#include <vector>

#include "eq/eq_settings.h"

namespace morvanta {

// One RBJ peaking biquad, coefficients already divided by a0. Identity: b0 1, rest 0.
struct EqCoefficients {
  float b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
  bool operator==(const EqCoefficients&) const = default;
};

// A biquad's last two inputs and outputs.
struct BiquadHistory {
  float x1 = 0, x2 = 0, y1 = 0, y2 = 0;
};

using EqBands = std::array<EqCoefficients, kEqBandCount>;
using EqChannelHistory = std::array<BiquadHistory, kEqBandCount>;

// Runs `frames` interleaved stereo frames through the ten bands in place, each output
// clamped to -1..1; the histories carry the stream on.
using EqStereoKernel = void (*)(const EqBands& bands, EqChannelHistory& left, EqChannelHistory& right,
                                float* samples, std::size_t frames);

// The vector kernels this CPU runs, fastest first: AVX-512, AVX2 with FMA. Empty where it
// has neither.
std::vector<EqStereoKernel> eq_stereo_kernels();

// The first of them; null where there is none.
EqStereoKernel fastest_eq_stereo_kernel();

}  // namespace morvanta
