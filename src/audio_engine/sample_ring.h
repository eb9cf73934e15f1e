#pragma once
// The lock-free single-producer, single-consumer ring between the engine thread,
// which decodes, equalises, converts and scales, and the device, which only copies.
// Samples are interleaved in the output's format.

#include <atomic>
#include <cstdint>
#include <span>

#include <boost/lockfree/spsc_queue.hpp>

namespace morvanta {

class SampleRing {
 public:
  // Room for `capacity` samples, allocated here once.
  explicit SampleRing(std::size_t capacity);

  // Producer side (the engine thread).
  // Queues what fits of `samples`; answers how many.
  std::size_t push(std::span<const float> samples);
  // Free room, in samples.
  std::size_t space() const { return queue_.write_available(); }
  // Samples queued that will still play (those marked dropped not counted).
  std::size_t queued() const;
  std::size_t capacity() const { return capacity_; }
  // Everything queued so far is dropped unplayed; what is pushed next plays next.
  // Nothing counts as due until set_complete(false).
  void drop_queued();
  // While paused the device plays silence and takes nothing.
  void set_paused(bool paused) { paused_.store(paused, std::memory_order_release); }
  // Whether more samples are due: a short pull while they are is an underrun, one
  // after the last samples is the end.
  void set_complete(bool complete) { complete_.store(complete, std::memory_order_release); }
  // Samples the device has taken since the last drop.
  std::uint64_t played_since_drop() const;
  // The device has taken (or dropped) everything pushed.
  bool drained() const { return taken_.load(std::memory_order_acquire) >= pushed_; }

  // Consumer side (the device's callback): fills `out` from the ring, silence where
  // the ring runs short, and answers how many samples came from the ring. No lock, no
  // allocation, no system call.
  std::size_t pull(std::span<float> out);
  // Drops what drop_queued() marked, on the producer's thread, while no device pulls.
  void discard_dropped_while_stopped();

  // Pulls that ran short while more samples were due: audible dropouts.
  std::uint64_t underruns() const { return underruns_.load(std::memory_order_relaxed); }

 private:
  // Takes the samples before dropBefore_ out of the queue, using `scratch` to hold them.
  void discard_dropped(std::span<float> scratch);

  const std::size_t capacity_;
  boost::lockfree::spsc_queue<float> queue_;
  // Counts since the start, in samples. pushed_ and dropBefore_ belong to the producer,
  // taken_ to the consumer.
  std::uint64_t pushed_ = 0;
  std::atomic<std::uint64_t> dropBefore_{0};
  std::atomic<std::uint64_t> taken_{0};
  std::atomic<bool> paused_{false};
  std::atomic<bool> complete_{true};
  std::atomic<std::uint64_t> underruns_{0};
};

}  // namespace morvanta
