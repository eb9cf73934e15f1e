#pragma once
// The filter state one band carries from sample to sample.

#include <array>

#include "eq/shared_eq_gains.h"

namespace morvanta {

// A biquad's last two inputs and outputs.
struct BiquadHistory {
  float x1 = 0, x2 = 0, y1 = 0, y2 = 0;
};

// One channel's histories of the ten bands, lowest first.
using EqChannelHistory = std::array<BiquadHistory, kEqBandCount>;

}  // namespace morvanta
