#include "eq/equaliser.h"

#include <algorithm>
#include <cmath>

#include <emmintrin.h>

#include "eq/sample_loops.h"

namespace morvanta {

namespace {

constexpr float kFlatBelowDb = 0.05f;
constexpr float kIdentityFromRateShare = 0.45f;

// While it lives, results and inputs below float's normal range count as zero. A
// filter ringing out in silence would otherwise sink into subnormal values, which cost
// several times as much to compute, and hover there instead of reaching zero.
class FlushSubnormals {
 public:
  FlushSubnormals() { _mm_setcsr(saved_ | kFlushToZero | kSubnormalsAreZero); }
  ~FlushSubnormals() { _mm_setcsr(saved_); }
  FlushSubnormals(const FlushSubnormals&) = delete;
  FlushSubnormals& operator=(const FlushSubnormals&) = delete;

 private:
  static constexpr unsigned kFlushToZero = 0x8000, kSubnormalsAreZero = 0x0040;
  const unsigned saved_ = _mm_getcsr();
};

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

Equaliser::Equaliser(std::uint16_t channels, std::uint32_t sampleRate, EqSettings settings,
                     EqStereoKernel stereoKernel)
    : settings_(std::move(settings)),
      channels_(std::max<std::size_t>(1, channels)),
      sampleRate_(static_cast<float>(sampleRate)) {
  history_.resize(channels_);
  if (channels_ == 2) stereoKernel_ = stereoKernel;
  refresh_coefficients();
}

void Equaliser::refresh_coefficients() {
  const std::uint64_t generation = settings_.gains->generation();
  if (generation == cachedGeneration_) return;
  // A store under way: the old filters stand until the next look.
  const std::optional<EqGains> gains = settings_.gains->try_load();
  if (!gains) return;
  cachedGeneration_ = generation;
  flat_ = true;
  for (std::size_t i = 0; i < kEqBandCount; ++i) {
    bands_[i] = peaking_coefficients(kEqBandFrequencies[i], (*gains)[i], sampleRate_);
    if (std::fabs((*gains)[i]) >= kFlatBelowDb) flat_ = false;
  }
}

float Equaliser::filter(float x, std::size_t channel) {
  auto& history = history_[channel];
  for (std::size_t i = 0; i < kEqBandCount; ++i) {
    const EqCoefficients& c = bands_[i];
    BiquadHistory& h = history[i];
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

// The wavefront: all ten bands of a frame run at once in SSE lanes, band j working on
// frame t - j at step t, so that no band waits for the band below it within a step. Each
// lane does exactly filter()'s float operations in filter()'s order (no FMA, no
// reordering), so the output is bit-identical. Register k holds bands 2k and 2k + 1 for
// both channels: lanes {2k left, 2k right, 2k+1 left, 2k+1 right}. Mono uses the left
// lanes and feeds silence to the right ones.
static_assert(kEqBandCount % 2 == 0);
constexpr std::size_t kBandPairs = kEqBandCount / 2;
// Band 9 finishes a frame this many steps after band 0 took it in.
constexpr std::size_t kSkew = kEqBandCount - 1;

struct Wavefront {
  __m128 b0[kBandPairs], b1[kBandPairs], b2[kBandPairs], a1[kBandPairs], a2[kBandPairs];
  __m128 x1[kBandPairs], x2[kBandPairs], y1[kBandPairs], y2[kBandPairs];

  // Takes `frame` (left and right in the low lanes) into band 0 and moves every band one
  // frame on. Masked steps only change the lanes in `active`: at the edges of a run some
  // bands have no frame to work on yet, or none left.
  template <bool Masked>
  inline void step(__m128 frame, const __m128* active) {
    // Every band's input is the output its lower neighbour made in the previous step.
    __m128 x[kBandPairs];
    x[0] = _mm_movelh_ps(frame, y1[0]);
    // Unrolled, so that the state can live in registers.
#pragma GCC unroll 5
    for (std::size_t k = 1; k < kBandPairs; ++k) x[k] = _mm_shuffle_ps(y1[k - 1], y1[k], _MM_SHUFFLE(1, 0, 3, 2));
#pragma GCC unroll 5
    for (std::size_t k = 0; k < kBandPairs; ++k) {
      const __m128 y = _mm_sub_ps(
          _mm_sub_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(b0[k], x[k]), _mm_mul_ps(b1[k], x1[k])), _mm_mul_ps(b2[k], x2[k])),
                     _mm_mul_ps(a1[k], y1[k])),
          _mm_mul_ps(a2[k], y2[k]));
      if constexpr (Masked) {
        const __m128 m = active[k];
        x2[k] = select(m, x1[k], x2[k]);
        x1[k] = select(m, x[k], x1[k]);
        y2[k] = select(m, y1[k], y2[k]);
        y1[k] = select(m, y, y1[k]);
      } else {
        x2[k] = x1[k];
        x1[k] = x[k];
        y2[k] = y1[k];
        y1[k] = y;
      }
    }
  }

  // The frame band 9 finished in the last step, in the low lanes.
  __m128 output() const { return _mm_movehl_ps(y1[kBandPairs - 1], y1[kBandPairs - 1]); }

  static __m128 select(__m128 mask, __m128 a, __m128 b) { return _mm_or_ps(_mm_and_ps(mask, a), _mm_andnot_ps(mask, b)); }
};

// Lanes whose band has a frame at step `t` of a run of `frames`: 0 <= t - band < frames.
void active_lanes(std::size_t t, std::size_t frames, __m128* active) {
  const __m128i step = _mm_set1_epi32(static_cast<int>(t));
  const __m128i count = _mm_set1_epi32(static_cast<int>(frames));
#pragma GCC unroll 5
  for (std::size_t k = 0; k < kBandPairs; ++k) {
    const int low = static_cast<int>(2 * k), high = low + 1;
    const __m128i frame = _mm_sub_epi32(step, _mm_setr_epi32(low, low, high, high));
    const __m128i started = _mm_cmpgt_epi32(frame, _mm_set1_epi32(-1));
    active[k] = _mm_castsi128_ps(_mm_and_si128(started, _mm_cmpgt_epi32(count, frame)));
  }
}

}  // namespace

template <std::size_t Channels>
void Equaliser::filter_frames(float* samples, std::size_t frames, float gain) {
  static_assert(Channels == 1 || Channels == 2);
  // Lane l of register k is band 2k + l / 2, channel l % 2. The right lanes of mono get
  // the coefficients too but only ever filter zeros.
  alignas(16) float coefficients[5][kBandPairs][4];
  alignas(16) float history[4][kBandPairs][4] = {};
  for (std::size_t k = 0; k < kBandPairs; ++k)
    for (std::size_t l = 0; l < 4; ++l) {
      const std::size_t band = 2 * k + l / 2, ch = l % 2;
      const EqCoefficients& c = bands_[band];
      const float values[5] = {c.b0, c.b1, c.b2, c.a1, c.a2};
      for (std::size_t i = 0; i < 5; ++i) coefficients[i][k][l] = values[i];
      if (ch >= Channels) continue;
      const BiquadHistory& h = history_[ch][band];
      const float state[4] = {h.x1, h.x2, h.y1, h.y2};
      for (std::size_t i = 0; i < 4; ++i) history[i][k][l] = state[i];
    }
  Wavefront w;
#pragma GCC unroll 5
  for (std::size_t k = 0; k < kBandPairs; ++k) {
    w.b0[k] = _mm_load_ps(coefficients[0][k]);
    w.b1[k] = _mm_load_ps(coefficients[1][k]);
    w.b2[k] = _mm_load_ps(coefficients[2][k]);
    w.a1[k] = _mm_load_ps(coefficients[3][k]);
    w.a2[k] = _mm_load_ps(coefficients[4][k]);
    w.x1[k] = _mm_load_ps(history[0][k]);
    w.x2[k] = _mm_load_ps(history[1][k]);
    w.y1[k] = _mm_load_ps(history[2][k]);
    w.y2[k] = _mm_load_ps(history[3][k]);
  }

  auto load = [&](std::size_t f) {
    if constexpr (Channels == 2)
      return _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(samples + 2 * f)));
    else
      return _mm_set_ss(samples[f]);
  };
  const __m128 low = _mm_set1_ps(-1.0f), high = _mm_set1_ps(1.0f), outputGain = _mm_set1_ps(gain);
  auto store = [&](std::size_t f, __m128 v) {
    // std::clamp(v, -1, 1) lane by lane, NaN included: min(1, v) is `1 < v ? 1 : v`.
    v = _mm_mul_ps(_mm_max_ps(low, _mm_min_ps(high, v)), outputGain);
    // Frame f was read steps ago, so writing it in place loses no input.
    if constexpr (Channels == 2)
      _mm_storel_pi(reinterpret_cast<__m64*>(samples + 2 * f), v);
    else
      samples[f] = _mm_cvtss_f32(v);
  };
  // Steps where some band is idle: the first kSkew (upper bands not started) and those
  // past the last frame (lower bands done).
  auto masked_step = [&](std::size_t t) {
    __m128 active[kBandPairs];
    active_lanes(t, frames, active);
    w.step<true>(t < frames ? load(t) : _mm_setzero_ps(), active);
    if (t >= kSkew) store(t - kSkew, w.output());
  };
  const std::size_t steps = frames + kSkew;
  std::size_t t = 0;
  for (; t < std::min(kSkew, steps); ++t) masked_step(t);
  for (; t < frames; ++t) {
    w.step<false>(load(t), nullptr);
    store(t - kSkew, w.output());
  }
  for (; t < steps; ++t) masked_step(t);

#pragma GCC unroll 5
  for (std::size_t k = 0; k < kBandPairs; ++k) {
    _mm_store_ps(history[0][k], w.x1[k]);
    _mm_store_ps(history[1][k], w.x2[k]);
    _mm_store_ps(history[2][k], w.y1[k]);
    _mm_store_ps(history[3][k], w.y2[k]);
    for (std::size_t l = 0; l < 4; ++l) {
      const std::size_t band = 2 * k + l / 2, ch = l % 2;
      if (ch < Channels) history_[ch][band] = {history[0][k][l], history[1][k][l], history[2][k][l], history[3][k][l]};
    }
  }
}

void Equaliser::filter_run(float* samples, std::size_t count, float gain) {
  // The bit-perfect switch holds for the whole run: on, the run passes unfiltered.
  if (settings_.bitPerfect->load(std::memory_order_relaxed)) {
    pass_through(samples, count, gain);
    return;
  }
  const FlushSubnormals flush;
  std::size_t k = 0;
  auto one_by_one = [&](std::size_t until) {
    for (; k < until; ++k) {
      samples[k] = filter(samples[k], nextChannel_) * gain;
      if (++nextChannel_ == channels_) nextChannel_ = 0;
    }
  };
  if (channels_ == 1 || channels_ == 2) {
    // Whole frames through the wavefront; a frame cut by the run's edges goes one by one.
    one_by_one(std::min(count, (channels_ - nextChannel_) % channels_));
    const std::size_t frames = (count - k) / channels_;
    if (stereoKernel_)
      stereoKernel_(bands_, history_[0], history_[1], samples + k, frames, gain);
    else if (channels_ == 1)
      filter_frames<1>(samples + k, frames, gain);
    else
      filter_frames<2>(samples + k, frames, gain);
    k += frames * channels_;
  }
  one_by_one(count);
}

void Equaliser::pass_through(float* samples, std::size_t count, float gain) {
  if (gain != 1.0f) scale_samples(samples, samples, count, gain);
  nextChannel_ = (nextChannel_ + count) % channels_;
}

void Equaliser::process(std::span<const float> in, std::span<float> out, float gain) {
  if (in.data() != out.data()) std::copy(in.begin(), in.end(), out.begin());
  const std::size_t n = in.size();
  std::size_t i = 0;
  while (i < n) {
    // The gains are looked at before every sample whose number, counted from 1, is a
    // multiple of 256; in between, flat and the coefficients stand.
    std::size_t untilRefresh = kRefreshInterval - 1 - sampleCounter_ % kRefreshInterval;
    if (untilRefresh == 0) {
      refresh_coefficients();
      untilRefresh = kRefreshInterval;
    }
    // While no new gains wait, the looks ahead would change nothing: one run to the end,
    // so that the wavefront fills and drains once.
    const bool unchanged = settings_.gains->generation() == cachedGeneration_;
    const std::size_t run = unchanged ? n - i : std::min(n - i, untilRefresh);
    if (flat_)
      pass_through(out.data() + i, run, gain);
    else
      filter_run(out.data() + i, run, gain);
    sampleCounter_ += run;
    i += run;
  }
}

}  // namespace morvanta
