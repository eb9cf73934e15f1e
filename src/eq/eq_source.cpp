#include "eq/eq_source.h"

#include <algorithm>
#include <cmath>

namespace morvanta {

namespace {

constexpr float kFlatBelowDb = 0.05f;
constexpr float kIdentityFromRateShare = 0.45f;
constexpr std::uint64_t kRefreshInterval = 256;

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
    if (flat_) {
      nextChannel_ = (nextChannel_ + run) % channels_;
    } else {
      for (std::size_t k = i; k < i + run; ++k) {
        if (!settings_.bitPerfect->load(std::memory_order_relaxed)) out[k] = filter(out[k], nextChannel_);
        if (++nextChannel_ == channels_) nextChannel_ = 0;
      }
    }
    sampleCounter_ += run;
    i += run;
  }
  return n;
}

}  // namespace morvanta
