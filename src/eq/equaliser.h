#pragma once
// The ten-band peaking equaliser: a processor of interleaved float samples. It rereads
// the shared gains only when their generation has changed (tested every 256 samples);
// a flat curve or the bit-perfect switch passes samples through as they are, without
// filters or clamp.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "eq/eq_settings.h"

namespace morvanta {

// One RBJ peaking biquad, coefficients already divided by a0. Identity: b0 1, rest 0.
struct EqCoefficients {
  float b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
  bool operator==(const EqCoefficients&) const = default;
};

// The band's coefficients for a gain at a sample rate; identity when the band lies at
// or above 0.45 of the rate or the gain is below 0.05 dB.
EqCoefficients peaking_coefficients(float frequency, float gainDb, float sampleRate);

class Equaliser {
 public:
  // For a stream of `channels` interleaved channels at `sampleRate`.
  Equaliser(std::uint16_t channels, std::uint32_t sampleRate, EqSettings settings);

  // Writes the equalised `in` to `out` (at least as long; the two may be the same
  // memory). Successive calls continue one stream: a call may end inside a frame.
  void process(std::span<const float> in, std::span<float> out);
  void process(std::span<float> samples) { process(samples, samples); }

  bool flat() const { return flat_; }
  const std::array<EqCoefficients, kEqBandCount>& coefficients() const { return bands_; }

 private:
  struct History {
    float x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  };
  static constexpr std::size_t kRefreshInterval = 256;

  void refresh_coefficients();
  // One sample through the ten bands of its channel, clamped.
  float filter(float x, std::size_t channel);
  // An active run of at most 256 samples.
  void filter_run(float* samples, std::size_t count);
  template <std::size_t Channels>
  void filter_frames(float* samples, std::size_t frames);

  EqSettings settings_;
  std::array<EqCoefficients, kEqBandCount> bands_{};
  // One history per channel and band: channels never share filter state.
  std::vector<std::array<History, kEqBandCount>> history_;
  std::uint64_t cachedGeneration_ = 0;
  std::size_t channels_;
  std::size_t nextChannel_ = 0;
  std::uint64_t sampleCounter_ = 0;
  float sampleRate_;
  bool flat_ = true;
};

}  // namespace morvanta
