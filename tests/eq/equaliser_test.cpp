#include "eq/equaliser.h"

#include <array>
#include <bit>
#include <cmath>
#include <numbers>
#include <random>
#include <thread>

#include <gtest/gtest.h>

#include "eq/eq_coefficients.h"
#include "eq/shared_eq_gains.h"

namespace morvanta {
namespace {

std::vector<float> sine(float frequency, float rate, std::size_t frames, std::uint16_t channels, float amplitude) {
  std::vector<float> out(frames * channels);
  for (std::size_t i = 0; i < frames; ++i)
    for (std::uint16_t c = 0; c < channels; ++c)
      out[i * channels + c] =
          amplitude * static_cast<float>(std::sin(2 * std::numbers::pi * frequency * static_cast<double>(i) / rate));
  return out;
}

EqSettings settings_with(const EqGains& gains, bool bitPerfect = false) {
  EqSettings settings;
  settings.store_gains(gains);
  settings.bitPerfect->store(bitPerfect);
  return settings;
}

// Runs the input through in uneven pieces, as the engine would, into a separate buffer.
std::vector<float> run(Equaliser& eq, const std::vector<float>& input, std::size_t piece = 1000, float gain = 1.0f) {
  std::vector<float> out(input.size());
  for (std::size_t i = 0; i < input.size(); i += piece) {
    const std::size_t n = std::min(piece, input.size() - i);
    eq.process(std::span(input).subspan(i, n), std::span(out).subspan(i, n), gain);
  }
  return out;
}

// The vector kernels this CPU runs, then null: the portable one.
std::vector<EqStereoKernel> every_stereo_kernel() {
  std::vector<EqStereoKernel> kernels = eq_stereo_kernels();
  kernels.push_back(nullptr);
  return kernels;
}

// How far a vector kernel may stray from the one-sample cascade: its own float rounding.
constexpr float kWithinRounding = 1e-5f;

double rms(std::span<const float> s) {
  double sum = 0;
  for (float x : s) sum += static_cast<double>(x) * x;
  return std::sqrt(sum / static_cast<double>(s.size()));
}

TEST(EqResponse, EachBandCentreGetsItsGainWithinAFifthOfADecibel) {
  constexpr float kRate = 48000;
  constexpr std::array<float, 10> kCentres{32, 64, 125, 250, 500, 1000, 2000, 4000, 8000, 16000};
  for (std::size_t band = 0; band < kCentres.size(); ++band) {
    for (float gain : {6.0f, -6.0f}) {
      EqGains gains{};
      gains[band] = gain;
      const float f = kCentres[band];
      const auto frames = static_cast<std::size_t>(kRate);  // one second; the first half settles
      auto input = sine(f, kRate, frames, 1, 0.25f);
      Equaliser eq(1, 48000, settings_with(gains));
      auto output = run(eq, input);
      ASSERT_EQ(output.size(), input.size());
      std::span<const float> in(input.data() + frames / 2, frames / 2), out(output.data() + frames / 2, frames / 2);
      const double measured = 20 * std::log10(rms(out) / rms(in));
      EXPECT_NEAR(measured, gain, 0.2) << f << " Hz at " << gain << " dB";
    }
  }
}

TEST(EqFlat, FlatCurvesPassSamplesUntouchedAndUnclamped) {
  struct Row {
    const char* name;
    EqGains gains;
    bool bitPerfect;
  };
  EqGains tiny{};
  tiny[3] = 0.04f;
  EqGains loud{};
  loud.fill(12.0f);
  for (const Row& row : {Row{"all zero", EqGains{}, false}, Row{"0.04 dB", tiny, false},
                         Row{"bit-perfect over +12 dB", loud, true}}) {
    std::vector<float> input = sine(1000, 44100, 4000, 2, 1.5f);  // beyond full scale on purpose
    Equaliser eq(2, 44100, settings_with(row.gains, row.bitPerfect));
    EXPECT_EQ(run(eq, input, 333), input) << row.name;
  }
}

TEST(EqClamp, ActiveCurveClampsEvenWhenEveryBandIsIdentity) {
  // At 32 kHz the 16 kHz band is identity, yet a gain there makes the curve active.
  EqGains gains{};
  gains[9] = 6.0f;
  Equaliser eq(2, 32000, settings_with(gains));
  EXPECT_FALSE(eq.flat());
  EXPECT_EQ(run(eq, {1.5f, -2.0f, 0.5f, -0.25f}), (std::vector<float>{1.0f, -1.0f, 0.5f, -0.25f}));
}

// The gain comes after the clamp, on every path: input beyond full scale shows the order.
TEST(EqGain, OutputIsTheGainTimesWhatGainOneGives) {
  struct Row {
    const char* name;
    std::uint16_t channels;
    std::uint32_t rate;
    EqGains gains;
    bool bitPerfect;
  };
  const EqGains curve{3, 2, 1, 0, -1, -2, 0, 1, 2, 3};
  EqGains topOnly{};
  topOnly[9] = 6.0f;  // identity at 32 kHz: an active curve without a working band
  const Row rows[] = {
      {"flat", 2, 44100, EqGains{}, false},         {"bit-perfect", 2, 44100, curve, true},
      {"stereo curve", 2, 44100, curve, false},     {"no working band", 2, 32000, topOnly, false},
      {"mono curve", 1, 48000, curve, false},       {"six channels", 6, 48000, curve, false},
  };
  std::mt19937 random(3);
  std::uniform_real_distribution<float> noise(-1.5f, 1.5f);
  for (const Row& row : rows)
    for (EqStereoKernel kernel : every_stereo_kernel()) {
      std::vector<float> input(2003 * row.channels);
      for (float& s : input) s = noise(random);
      Equaliser unity(row.channels, row.rate, settings_with(row.gains, row.bitPerfect), kernel);
      Equaliser scaled(row.channels, row.rate, settings_with(row.gains, row.bitPerfect), kernel);
      const std::vector<float> reference = run(unity, input, 333);
      const std::vector<float> out = run(scaled, input, 333, 0.85f);
      for (std::size_t i = 0; i < out.size(); ++i) ASSERT_EQ(out[i], reference[i] * 0.85f) << row.name << ", " << i;
    }
}

TEST(EqBands, BandsAtOrAboveNearlyHalfTheRateAreIdentity) {
  struct Row {
    std::uint32_t rate;
    std::size_t firstIdentity;  // bands from here up are identity
  };
  EqGains gains{};
  gains.fill(6.0f);
  for (const Row& row : {Row{44100, 10}, Row{32000, 9}, Row{8000, 7}}) {
    Equaliser eq(1, row.rate, settings_with(gains));
    for (std::size_t band = 0; band < kEqBandCount; ++band)
      EXPECT_EQ(eq.coefficients()[band] == EqCoefficients{}, band >= row.firstIdentity)
          << row.rate << " Hz, band " << band;
  }
}

TEST(EqGeneration, NewGainsTakeEffectAtSample256) {
  EqSettings settings = settings_with(EqGains{});
  auto input = sine(1000, 48000, 1024, 1, 0.5f);
  Equaliser eq(1, 48000, settings);
  run(eq, std::vector<float>(input.begin(), input.begin() + 100));
  EqGains boost{};
  boost[5] = 12.0f;
  settings.store_gains(boost);
  std::vector<float> rest = run(eq, std::vector<float>(input.begin() + 100, input.end()), 7);
  for (std::size_t i = 100; i < 255; ++i) ASSERT_EQ(rest[i - 100], input[i]) << "sample " << i + 1;
  EXPECT_NE(rest[255 - 100], input[255]) << "sample 256 is filtered";
  EXPECT_FALSE(eq.flat());
}

TEST(EqGeneration, GainsBackToZeroMakeTheCurveFlatAgain) {
  EqGains boost{};
  boost[5] = 12.0f;
  EqSettings settings = settings_with(boost);
  Equaliser eq(2, 48000, settings);
  run(eq, std::vector<float>(512, 0.25f));
  ASSERT_FALSE(eq.flat());
  settings.store_gains(EqGains{});
  run(eq, std::vector<float>(512, 0.25f));  // past the next refresh
  EXPECT_TRUE(eq.flat());
  // Flat passes beyond full scale untouched; an active curve would clamp to 1.0.
  EXPECT_EQ(run(eq, {1.5f, -2.0f}), (std::vector<float>{1.5f, -2.0f}));
}

TEST(EqChannels, EachChannelKeepsItsOwnFilterState) {
  // Six channels of different tones: every channel must come out as it would alone.
  constexpr std::size_t kFrames = 2048;
  EqGains gains{};
  gains[5] = 9.0f;
  gains[7] = -6.0f;
  std::vector<std::vector<float>> alone;
  std::vector<float> interleaved(kFrames * 6);
  for (std::uint16_t c = 0; c < 6; ++c) {
    auto mono = sine(300.0f + 700.0f * c, 48000, kFrames, 1, 0.3f);
    for (std::size_t i = 0; i < kFrames; ++i) interleaved[i * 6 + c] = mono[i];
    Equaliser eq(1, 48000, settings_with(gains));
    alone.push_back(run(eq, mono));
  }
  Equaliser eq(6, 48000, settings_with(gains));
  auto mixed = run(eq, interleaved, 600);
  for (std::uint16_t c = 0; c < 6; ++c)
    for (std::size_t i = 0; i < kFrames; ++i) ASSERT_EQ(mixed[i * 6 + c], alone[c][i]) << "channel " << c;

  // Stereo, read in odd-sized pieces, takes the same path through the bands.
  std::vector<float> stereo(kFrames * 2);
  for (std::size_t i = 0; i < kFrames; ++i) {
    stereo[i * 2] = interleaved[i * 6];
    stereo[i * 2 + 1] = interleaved[i * 6 + 1];
  }
  for (EqStereoKernel kernel : every_stereo_kernel()) {
    Equaliser pair(2, 48000, settings_with(gains), kernel);
    auto both = run(pair, stereo, 334);
    for (std::size_t i = 0; i < kFrames; ++i) {
      ASSERT_NEAR(both[i * 2], alone[0][i], kWithinRounding) << "left, frame " << i;
      ASSERT_NEAR(both[i * 2 + 1], alone[1][i], kWithinRounding) << "right, frame " << i;
    }
  }
}

// The ten bands one sample at a time, each channel on its own, as a plain cascade in
// float (the portable kernel's exact result) or in double (near the exact response).
// `bands_at(i)` gives the bands sample i goes through.
template <class Real, class BandsAt>
std::vector<float> reference_cascade(const std::vector<float>& input, std::size_t channels, BandsAt bands_at) {
  struct History {
    Real x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  };
  std::vector<std::array<History, kEqBandCount>> history(channels);
  std::vector<float> out(input.size());
  for (std::size_t i = 0; i < input.size(); ++i) {
    Real x = input[i];
    const EqBands& bands = bands_at(i);
    for (std::size_t b = 0; b < kEqBandCount; ++b) {
      const EqCoefficients& c = bands[b];
      History& h = history[i % channels][b];
      const Real y = Real(c.b0) * x + Real(c.b1) * h.x1 + Real(c.b2) * h.x2 - Real(c.a1) * h.y1 - Real(c.a2) * h.y2;
      h = {x, h.x1, y, h.y1};
      x = y;
    }
    out[i] = std::clamp(static_cast<float>(x), -1.0f, 1.0f);
  }
  return out;
}

template <class Real>
std::vector<float> reference_cascade(const std::vector<float>& input, std::size_t channels, const EqBands& bands) {
  return reference_cascade<Real>(input, channels, [&](std::size_t) -> const EqBands& { return bands; });
}

float largest_difference(const std::vector<float>& a, const std::vector<float>& b) {
  float most = 0;
  for (std::size_t i = 0; i < a.size(); ++i) most = std::max(most, std::fabs(a[i] - b[i]));
  return most;
}

TEST(EqFastPath, MatchesTheOneSampleCascade) {
  struct Row {
    std::uint16_t channels;
    std::uint32_t rate;
    EqGains gains;
    std::size_t piece;  // read size; odd ones cut frames at the run edges
  };
  const EqGains curve{3, 2, 1, 0, -1, -2, 0, 1, 2, 3};
  const EqGains loud{12, 12, 12, 12, 12, 12, 12, 12, 12, 12};
  const EqGains deep{-12, -12, -12, -12, -12, -12, -12, -12, -12, -12};
  const EqGains zigzag{12, -12, 12, -12, 12, -12, 12, -12, 12, -12};
  const EqGains topOnly{0, 0, 0, 0, 0, 0, 0, 0, 0, 6};
  const Row rows[] = {
      {1, 48000, curve, 1000}, {1, 44100, zigzag, 333},  {1, 32000, topOnly, 7},   {2, 96000, curve, 2048},
      {2, 44100, loud, 333},   {2, 48000, deep, 1},      {2, 32000, zigzag, 255},  {2, 8000, topOnly, 1000},
      {6, 48000, curve, 600},  {6, 44100, zigzag, 333},
  };
  std::mt19937 random(7);
  std::uniform_real_distribution<float> noise(-1.2f, 1.2f);
  // The portable kernel does the float cascade's operations in its order: bit for bit.
  // The fastest one fuses and reorders them, which moves it off the float cascade by that
  // cascade's own rounding: it must stay at least as near the exact response.
  for (const Row& row : rows)
    for (EqStereoKernel kernel : every_stereo_kernel()) {
      std::vector<float> input(4099 * row.channels);
      for (float& s : input) s = noise(random);
      Equaliser eq(row.channels, row.rate, settings_with(row.gains), kernel);
      const std::vector<float> out = run(eq, input, row.piece);
      const std::vector<float> cascade = reference_cascade<float>(input, row.channels, eq.coefficients());
      ASSERT_EQ(out.size(), cascade.size());
      const auto where = testing::Message() << row.channels << " channels at " << row.rate << " Hz, piece "
                                            << row.piece;
      if (!kernel || row.channels != 2) {
        for (std::size_t i = 0; i < out.size(); ++i)
          ASSERT_EQ(std::bit_cast<std::uint32_t>(out[i]), std::bit_cast<std::uint32_t>(cascade[i]))
              << where << ", sample " << i;
      } else {
        const std::vector<float> exact = reference_cascade<double>(input, row.channels, eq.coefficients());
        EXPECT_LE(largest_difference(out, exact), std::max(kWithinRounding, largest_difference(cascade, exact)))
            << where;
      }
    }
}

TEST(EqFastPath, BandsCarryOnAcrossCurveChanges) {
  // Each curve leaves other bands flat, so a band that passed samples untouched under
  // one curve must start the next from the signal it passed, as in the cascade.
  const EqGains curves[] = {{0, 6, 0, -6, 0, 3, 0, 0, 0, 9},
                            {6, 0, -6, 0, 3, 3, 0, 0, 2, 0},
                            {3, 2, 1, 1, -1, -2, 1, 1, 2, 3},
                            {0, 0, 0, 0, 0, 0, 0, 0, 0, 0.5f},
                            {0, 6, 0, -6, 0, 3, 0, 0, 0, 9}};
  constexpr std::size_t kSegment = 3000;  // samples per curve
  constexpr std::uint32_t kRate = 48000;
  std::vector<EqBands> bands;
  for (const EqGains& gains : curves) {
    EqBands b;
    for (std::size_t i = 0; i < kEqBandCount; ++i) b[i] = peaking_coefficients(kEqBandFrequencies[i], gains[i], kRate);
    bands.push_back(b);
  }
  std::mt19937 random(11);
  std::uniform_real_distribution<float> noise(-1.2f, 1.2f);
  std::vector<float> input(kSegment * std::size(curves));
  for (float& s : input) s = noise(random);
  // A new curve is taken at the first sample numbered (from 1) a multiple of 256.
  auto bands_at = [&](std::size_t i) -> const EqBands& {
    std::size_t curve = 0;
    while (curve + 1 < bands.size() && i >= (curve + 1) * kSegment + 255 - ((curve + 1) * kSegment) % 256) ++curve;
    return bands[curve];
  };
  const std::vector<float> cascade = reference_cascade<float>(input, 2, bands_at);
  const std::vector<float> exact = reference_cascade<double>(input, 2, bands_at);
  for (std::size_t piece : {std::size_t{3}, std::size_t{333}})
    for (EqStereoKernel kernel : every_stereo_kernel()) {
      EqSettings settings = settings_with(curves[0]);
      Equaliser eq(2, kRate, settings, kernel);
      std::vector<float> out;
      for (std::size_t c = 0; c < std::size(curves); ++c) {
        if (c > 0) settings.store_gains(curves[c]);
        const std::vector<float> segment(input.begin() + c * kSegment, input.begin() + (c + 1) * kSegment);
        const std::vector<float> done = run(eq, segment, piece);
        out.insert(out.end(), done.begin(), done.end());
      }
      if (!kernel)
        EXPECT_EQ(out, cascade) << "piece " << piece;
      else
        EXPECT_LE(largest_difference(out, exact), std::max(kWithinRounding, largest_difference(cascade, exact)))
            << "piece " << piece;
    }
}

TEST(EqSilence, ACurveRingsOutToExactZerosWithoutSubnormalValues) {
  // Subnormal values cost several times as much to filter; a filter that hovers among
  // them after the music stops would cost that for as long as the silence lasts.
  constexpr std::uint32_t kRate = 48000;
  struct Row {
    std::uint16_t channels;
    EqStereoKernel kernel;
  };
  std::vector<Row> rows{{1, nullptr}, {6, nullptr}};
  for (EqStereoKernel kernel : every_stereo_kernel()) rows.push_back({2, kernel});
  for (const Row& row : rows) {
    Equaliser eq(row.channels, kRate, settings_with({12, -12, 12, -12, 12, -12, 12, -12, 12, -12}), row.kernel);
    run(eq, sine(40, kRate, kRate / 4, row.channels, 0.9f));
    const std::vector<float> silence = run(eq, std::vector<float>(3 * kRate * row.channels, 0.0f), 4096);
    for (std::size_t i = 0; i < silence.size(); ++i)
      ASSERT_NE(std::fpclassify(silence[i]), FP_SUBNORMAL) << row.channels << " channels, sample " << i;
    const std::vector<float> last(silence.end() - 1000, silence.end());
    EXPECT_EQ(last, std::vector<float>(1000, 0.0f)) << row.channels << " channels";
  }
}

TEST(EqGainsSnapshot, AReaderNeverSeesHalfOfOneStoreAndHalfOfAnother) {
  SharedEqGains gains;
  EqGains up{}, down{};
  up.fill(6.0f);
  down.fill(-6.0f);
  std::atomic<bool> done{false};
  std::thread writer([&] {
    for (int i = 0; i < 20000; ++i) gains.store(i % 2 ? up : down);
    done = true;
  });
  std::size_t complete = 0;
  // Reads on at least until one whole snapshot has been seen, however the threads run.
  while (!done || complete == 0) {
    if (auto seen = gains.try_load()) {
      ++complete;
      for (float g : *seen) ASSERT_EQ(g, (*seen)[0]);
    }
  }
  writer.join();
  EXPECT_EQ(gains.load(), up);
  EXPECT_EQ(gains.generation(), 20001u);
  EXPECT_GT(complete, 0u);
}

}  // namespace
}  // namespace morvanta
