#include "eq/eq_source.h"

#include <algorithm>
#include <cmath>

namespace morvanta {

namespace {

constexpr float kFlatBelowDb = 0.05f;
constexpr float kIdentityFromRateShare = 0.45f;

}  // namespace

EqCoefficients peaking_coefficients(float frequency, float gainDb, float sampleRate) {
  if (frequency >= kIdentityFromRateShare * sampleRate || std::fabs(gainDb) < kFlatBelowDb) return {};
  const float a = std::pow(10.0f, gainDb / 40.0f);
  const float w0 = 6.2831855f * frequency / sampleRate;
  const float alpha = std::sin(w0) / 2.828f;  // Q = 1.414
  const float a0 = 1.0f + alpha / a;
  EqCoefficients c;
  c.b0 = (1.0f + alpha * a) / a0;
  c.b1 = -2.0f * std::cos(w0) / a0;
  c.b2 = (1.0f - alpha * a) / a0;
  c.a1 = c.b1;
  c.a2 = (1.0f - alpha / a) / a0;
  return c;
}

EqSource::EqSource(std::unique_ptr<SampleSource> inner, EqSettings settings)
    : inner_(std::move(inner)),
      settings_(std::move(settings)),
      channels_(std::max<std::size_t>(1, inner_->channels())),
      sampleRate_(static_cast<float>(inner_->sample_rate())) {
  history_.resize(channels_);
  refresh_coefficients();
}

void EqSource::refresh_coefficients() {
  const std::uint64_t generation = settings_.generation->load();
  if (generation == cachedGeneration_) return;
  cachedGeneration_ = generation;
  std::lock_guard lock(settings_.gains->mutex);
  flat_ = true;
  for (std::size_t i = 0; i < kEqBandCount; ++i) {
    const float gain = settings_.gains->gains[i];
    bands_[i] = peaking_coefficients(kEqBandFrequencies[i], gain, sampleRate_);
    if (std::fabs(gain) >= kFlatBelowDb) flat_ = false;
  }
}

float EqSource::filter(float x, std::size_t channel) {
  auto& history = history_[channel];
  for (std::size_t i = 0; i < kEqBandCount; ++i) {
    const EqCoefficients& c = bands_[i];
    History& h = history[i];
    const float y = c.b0 * x + c.b1 * h.x1 + c.b2 * h.x2 - c.a1 * h.y1 - c.a2 * h.y2;
    h.x2 = h.x1;
    h.x1 = x;
    h.y2 = h.y1;
    h.y1 = y;
    x = y;
  }
  return std::clamp(x, -1.0f, 1.0f);
}

namespace {

// One band over one channel's samples, `stride` apart, with its history in registers.
// The arithmetic is exactly filter()'s.
struct BandChain {
  float x1, x2, y1, y2;
  inline float step(const EqCoefficients& c, float x) {
    const float y = c.b0 * x + c.b1 * x1 + c.b2 * x2 - c.a1 * y1 - c.a2 * y2;
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    return y;
  }
};

}  // namespace

template <std::size_t Channels>
void EqSource::filter_frames(float* samples, std::size_t frames) {
  // Band after band over the whole run, the channels as independent chains: the same
  // result per sample as filter(), with each band's history kept in registers.
  for (std::size_t band = 0; band < kEqBandCount; ++band) {
    const EqCoefficients c = bands_[band];
    BandChain chains[Channels];
    for (std::size_t ch = 0; ch < Channels; ++ch) {
      const History& h = history_[ch][band];
      chains[ch] = BandChain{h.x1, h.x2, h.y1, h.y2};
    }
    if constexpr (Channels == 2) {
      BandChain left = chains[0], right = chains[1];
      for (std::size_t f = 0; f < frames; ++f) {
        samples[2 * f] = left.step(c, samples[2 * f]);
        samples[2 * f + 1] = right.step(c, samples[2 * f + 1]);
      }
      chains[0] = left;
      chains[1] = right;
    } else {
      BandChain mono = chains[0];
      for (std::size_t f = 0; f < frames; ++f) samples[f] = mono.step(c, samples[f]);
      chains[0] = mono;
    }
    for (std::size_t ch = 0; ch < Channels; ++ch) history_[ch][band] = {chains[ch].x1, chains[ch].x2, chains[ch].y1, chains[ch].y2};
  }
  for (std::size_t i = 0; i < frames * Channels; ++i) samples[i] = std::clamp(samples[i], -1.0f, 1.0f);
}

void EqSource::filter_run(float* samples, std::size_t count) {
  // The bit-perfect switch is read for every sample.
  std::array<bool, kRefreshInterval> bypass;
  bool any = false;
  for (std::size_t k = 0; k < count; ++k) any |= bypass[k] = settings_.bitPerfect->load(std::memory_order_relaxed);
  std::size_t k = 0;
  auto one_by_one = [&](std::size_t until) {
    for (; k < until; ++k) {
      if (!bypass[k]) samples[k] = filter(samples[k], nextChannel_);
      if (++nextChannel_ == channels_) nextChannel_ = 0;
    }
  };
  if (!any && (channels_ == 1 || channels_ == 2)) {
    // Whole frames band after band; a frame cut by the run's edges goes one by one.
    one_by_one(std::min(count, (channels_ - nextChannel_) % channels_));
    const std::size_t frames = (count - k) / channels_;
    if (channels_ == 1)
      filter_frames<1>(samples + k, frames);
    else
      filter_frames<2>(samples + k, frames);
    k += frames * channels_;
  }
  one_by_one(count);
}

std::size_t EqSource::read(std::span<float> out) {
  const std::size_t n = inner_->read(out);
  std::size_t i = 0;
  while (i < n) {
    // The gains are looked at before every sample whose number, counted from 1, is a
    // multiple of 256; in between, flat and the coefficients stand.
    std::size_t untilRefresh = kRefreshInterval - 1 - sampleCounter_ % kRefreshInterval;
    if (untilRefresh == 0) {
      refresh_coefficients();
      untilRefresh = kRefreshInterval;
    }
    const std::size_t run = std::min(n - i, untilRefresh);
    if (flat_)
      nextChannel_ = (nextChannel_ + run) % channels_;
    else
      filter_run(out.data() + i, run);
    sampleCounter_ += run;
    i += run;
  }
  return n;
}

}  // namespace morvanta
