#pragma once
// The ten-band peaking equaliser: a processor of interleaved float samples. It rereads
// the shared gains only when their generation has changed (tested every 256 samples);
// a flat curve or the bit-perfect switch passes samples through as they are, without
// filters or clamp. While filtering, values below float's normal range count as zero.
// The output is times a gain, the player's volume, applied in the same pass.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "eq/biquad_history.h"
#include "eq/eq_coefficients.h"
#include "eq/eq_settings.h"
#include "eq/stereo_wavefront.h"

namespace morvanta {

// The band's coefficients for a gain at a sample rate; identity when the band lies at
// or above 0.45 of the rate or the gain is below 0.05 dB.
EqCoefficients peaking_coefficients(float frequency, float gainDb, float sampleRate);

class Equaliser {
 public:
  // For a stream of `channels` interleaved channels at `sampleRate`. Stereo runs through
  // `stereoKernel` (fused and reordered arithmetic), or, when it is null, through the
  // portable SSE2 wavefront that every x86-64 runs, bit-identical to the one-sample
  // cascade.
  Equaliser(std::uint16_t channels, std::uint32_t sampleRate, EqSettings settings,
            EqStereoKernel stereoKernel = fastest_eq_stereo_kernel());

  // Writes the equalised `in`, times `gain`, to `out` (at least as long; the two may be
  // the same memory). Successive calls continue one stream: a call may end inside a frame.
  void process(std::span<const float> in, std::span<float> out, float gain = 1.0f);
  void process(std::span<float> samples, float gain = 1.0f) { process(samples, samples, gain); }

  bool flat() const { return flat_; }
  const EqBands& coefficients() const { return bands_; }

 private:
  static constexpr std::size_t kRefreshInterval = 256;

  void refresh_coefficients();
  // One sample through the ten bands of its channel, clamped.
  float filter(float x, std::size_t channel);
  // A run that is not filtered: only times `gain`.
  void pass_through(float* samples, std::size_t count, float gain);
  // An active run of at most 256 samples, times `gain`.
  void filter_run(float* samples, std::size_t count, float gain);
  template <std::size_t Channels>
  void filter_frames(float* samples, std::size_t frames, float gain);

  EqSettings settings_;
  EqBands bands_{};
  // One history per channel and band: channels never share filter state.
  std::vector<EqChannelHistory> history_;
  std::uint64_t cachedGeneration_ = 0;
  std::size_t channels_;
  std::size_t nextChannel_ = 0;
  std::uint64_t sampleCounter_ = 0;
  float sampleRate_;
  bool flat_ = true;
  // Stereo through a vector kernel where the CPU has one.
  EqStereoKernel stereoKernel_ = nullptr;
};

}  // namespace morvanta
