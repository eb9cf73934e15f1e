#pragma once
// The ten gains shared between the playback commands and the engine, which reads them
// without a lock.

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>

namespace morvanta {

inline constexpr std::size_t kEqBandCount = 10;
inline constexpr std::array<float, kEqBandCount> kEqBandFrequencies{32.0f,   64.0f,   125.0f,  250.0f,  500.0f,
                                                                    1000.0f, 2000.0f, 4000.0f, 8000.0f, 16000.0f};
inline constexpr float kEqMaxGainDb = 12.0f;

// Gains in dB, lowest band first; every stored value lies in -12..12.
using EqGains = std::array<float, kEqBandCount>;

// The gains as an atomic snapshot: writers take turns, a reader never waits and never
// sees half of one store and half of another.
class SharedEqGains {
 public:
  // Clamps each gain to -12..12, stores them, then raises the generation.
  void store(const EqGains& gains);
  // The last complete store; none while a store is under way (try again later).
  std::optional<EqGains> try_load() const;
  // Waits out a store under way.
  EqGains load() const;
  // Starts at 1, so that a new equaliser always computes its filters once.
  std::uint64_t generation() const { return generation_.load(); }

 private:
  std::mutex writers_;
  std::atomic<std::uint64_t> sequence_{0};  // odd while a store is under way
  std::array<std::atomic<float>, kEqBandCount> gains_{};
  std::atomic<std::uint64_t> generation_{1};
};

}  // namespace morvanta
