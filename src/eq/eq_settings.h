#pragma once
// The equaliser settings shared between the playback commands and the audio output's
// callback thread: ten gains behind a mutex, their generation, the bit-perfect switch.

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>

namespace morvanta {

inline constexpr std::size_t kEqBandCount = 10;
inline constexpr std::array<float, kEqBandCount> kEqBandFrequencies{32.0f,   64.0f,   125.0f,  250.0f,  500.0f,
                                                                    1000.0f, 2000.0f, 4000.0f, 8000.0f, 16000.0f};
inline constexpr float kEqMaxGainDb = 12.0f;

// Gains in dB, lowest band first; every stored value lies in -12..12.
using EqGains = std::array<float, kEqBandCount>;

struct SharedEqGains {
  std::mutex mutex;
  EqGains gains{};
};

struct EqSettings {
  std::shared_ptr<SharedEqGains> gains = std::make_shared<SharedEqGains>();
  // Raised after every stored change; starts at 1 so a new equaliser always computes once.
  std::shared_ptr<std::atomic<std::uint64_t>> generation = std::make_shared<std::atomic<std::uint64_t>>(1);
  std::shared_ptr<std::atomic<bool>> bitPerfect = std::make_shared<std::atomic<bool>>(false);

  // Clamps and stores the gains, then raises the generation.
  void store_gains(const EqGains& gains) const;
};

}  // namespace morvanta
