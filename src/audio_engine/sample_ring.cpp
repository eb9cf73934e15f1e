/*
 * Passes samples from the producer to the device callback, with running totals beside the queue.
 * The producer can't pop, so drop_queued() only marks a position, and the consumer discards up to
 * it at its next pull. Comparing pushed_, taken_ and dropBefore_ then tells what is queued, played
 * or drained.
 */
#include "audio_engine/sample_ring.h"

#include <algorithm>
#include <array>

namespace morvanta {

SampleRing::SampleRing(std::size_t capacity) : capacity_(capacity), queue_(capacity) {}

std::size_t SampleRing::push(std::span<const float> samples) {
  const std::size_t n = queue_.push(samples.data(), samples.size());
  pushed_ += n;
  return n;
}

void SampleRing::drop_queued() {
  // Stored before the mark: a consumer that sees the new dropBefore_ also sees complete_, so
  // running dry after a drop isn't counted as an underrun.
  complete_.store(true, std::memory_order_release);
  dropBefore_.store(pushed_, std::memory_order_release);
}

std::size_t SampleRing::queued() const {
  const std::uint64_t taken = taken_.load(std::memory_order_acquire);
  // With 1000 pushed, 300 taken and a drop marked at 800, 200 will still play. Until the consumer
  // passes 800, played_since_drop() stays 0.
  return static_cast<std::size_t>(pushed_ - std::max(taken, dropBefore_.load(std::memory_order_relaxed)));
}

std::uint64_t SampleRing::played_since_drop() const {
  const std::uint64_t taken = taken_.load(std::memory_order_acquire);
  const std::uint64_t dropBefore = dropBefore_.load(std::memory_order_relaxed);
  return taken > dropBefore ? taken - dropBefore : 0;
}

void SampleRing::discard_dropped(std::span<float> scratch) {
  const std::uint64_t dropBefore = dropBefore_.load(std::memory_order_acquire);
  std::uint64_t taken = taken_.load(std::memory_order_relaxed);
  while (taken < dropBefore) {
    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(scratch.size(), dropBefore - taken));
    const std::size_t got = queue_.pop(scratch.data(), want);
    // Also ends the loop when scratch is empty, where want would stay 0.
    if (got == 0) break;
    taken += got;
  }
  taken_.store(taken, std::memory_order_release);
}

std::size_t SampleRing::pull(std::span<float> out) {
  if (paused_.load(std::memory_order_acquire)) {
    std::fill(out.begin(), out.end(), 0.0f);
    return 0;
  }
  // The output buffer serves as scratch here; the pop and the fill below overwrite all of it.
  discard_dropped(out);
  const std::size_t got = queue_.pop(out.data(), out.size());
  taken_.store(taken_.load(std::memory_order_relaxed) + got, std::memory_order_release);
  if (got == out.size()) return got;
  std::fill(out.begin() + static_cast<std::ptrdiff_t>(got), out.end(), 0.0f);
  if (!complete_.load(std::memory_order_acquire)) underruns_.fetch_add(1, std::memory_order_relaxed);
  return got;
}

void SampleRing::discard_dropped_while_stopped() {
  std::array<float, 4096> scratch;
  discard_dropped(scratch);
}

}  // namespace morvanta
