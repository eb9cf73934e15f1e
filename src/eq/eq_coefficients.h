#pragma once
// One band's filter: an RBJ peaking biquad.

#include <array>

#include "eq/shared_eq_gains.h"

namespace morvanta {

// The biquad's coefficients, already divided by a0. Identity: b0 1, rest 0.
struct EqCoefficients {
  float b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
  bool operator==(const EqCoefficients&) const = default;
};

// The ten bands, lowest first.
using EqBands = std::array<EqCoefficients, kEqBandCount>;

}  // namespace morvanta
