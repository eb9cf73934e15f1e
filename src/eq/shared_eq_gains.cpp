/*
 * A sequence lock over atomic floats: a writer makes the sequence odd, writes the gains and makes
 * it even again, and a reader keeps its copy only when it saw the same even number before and
 * after.
 */
#include "eq/shared_eq_gains.h"

#include <algorithm>
#include <thread>

namespace morvanta {

void SharedEqGains::store(const EqGains& next) {
  {
    std::lock_guard lock(writers_);
    const std::uint64_t sequence = sequence_.load(std::memory_order_relaxed);
    sequence_.store(sequence + 1, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_release);
    for (std::size_t i = 0; i < kEqBandCount; ++i)
      gains_[i].store(std::clamp(next[i], -kEqMaxGainDb, kEqMaxGainDb), std::memory_order_relaxed);
    sequence_.store(sequence + 2, std::memory_order_release);
  }
  // Raised only once the sequence is even again, so a reader that sees the new generation can no
  // longer be handed the gains from before this store.
  generation_.fetch_add(1);
}

std::optional<EqGains> SharedEqGains::try_load() const {
  const std::uint64_t before = sequence_.load(std::memory_order_acquire);
  if (before % 2 != 0) return std::nullopt;
  EqGains gains;
  for (std::size_t i = 0; i < kEqBandCount; ++i) gains[i] = gains_[i].load(std::memory_order_relaxed);
  std::atomic_thread_fence(std::memory_order_acquire);
  if (sequence_.load(std::memory_order_relaxed) != before) return std::nullopt;
  return gains;
}

EqGains SharedEqGains::load() const {
  for (;;) {
    if (auto gains = try_load()) return *gains;
    std::this_thread::yield();
  }
}

}  // namespace morvanta
