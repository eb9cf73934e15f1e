#pragma once
// The audio output behind one small interface: an opened device that plays from a
// ring the engine thread fills. The PortAudio backend pulls from its own callback
// thread; the manual backend is pulled by hand (tests, benchmarks).

#include <chrono>
#include <cstdint>
#include <string>

#include <tl/expected.hpp>

#include "audio_engine/output_format.h"
#include "audio_engine/sample_ring.h"

namespace morvanta {

// How far the engine fills the ring ahead of the device: long enough to ride out a
// busy machine, short enough that a new volume or curve is heard soon.
inline constexpr std::chrono::milliseconds kRingAhead{250};
// The ring holds twice that, so that after a seek or a track change the new samples
// fit beside the old ones the device has yet to drop.
inline std::size_t default_ring_samples(OutputFormat format) {
  return 2 * static_cast<std::size_t>(format.sampleRate) * format.channels * kRingAhead.count() / 1000;
}

class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  virtual OutputFormat format() const = 0;
  // The ring the device plays from; the engine thread is its one producer.
  virtual SampleRing& ring() = 0;
  // Starts the device pulling from the ring; nothing happens when it already does.
  // The error is the output's text.
  virtual tl::expected<void, std::string> start() = 0;
  // Stops the device; it costs nothing while stopped. What it still buffers may be lost,
  // so the engine stops it only after played_out().
  virtual void stop() = 0;
  virtual bool started() const = 0;
  // Every sample the device has taken from the ring has left its own buffer too: only
  // then has a track's end been heard.
  virtual bool played_out() const = 0;
  // Underflows the device itself reported (the ring's own are counted by the ring).
  virtual std::uint64_t device_underflows() const { return 0; }
};

}  // namespace morvanta
