#pragma once
// An output pulled by hand: the engine without a device.

#include <algorithm>
#include <atomic>
#include <optional>

#include "audio_engine/audio_output.h"

namespace morvanta {

class ManualOutput final : public AudioOutput {
 public:
  explicit ManualOutput(OutputFormat format = {}, std::size_t ringSamples = 0)
      : format_(format), ring_(ringSamples ? ringSamples : default_ring_samples(format)) {}
  OutputFormat format() const override { return format_; }
  SampleRing& ring() override { return ring_; }
  tl::expected<void, std::string> start() override {
    if (startError_) return tl::unexpected(*startError_);
    started_ = true;
    return {};
  }
  void stop() override { started_ = false; }
  bool started() const override { return started_; }
  bool played_out() const override { return playedOut_; }
  // A device whose buffer still holds sound it took: the engine must wait for it.
  void set_played_out(bool playedOut) { playedOut_ = playedOut; }
  // A device that refuses to start (gone from the system), with this text.
  void set_start_error(std::optional<std::string> text) { startError_ = std::move(text); }

  // Fills `out` with what the device would play next: silence while stopped.
  void pull(std::span<float> out) {
    if (started_)
      ring_.pull(out);
    else
      std::fill(out.begin(), out.end(), 0.0f);
  }

 private:
  OutputFormat format_;
  SampleRing ring_;
  std::atomic<bool> started_{false};
  std::atomic<bool> playedOut_{true};
  std::optional<std::string> startError_;
};

}  // namespace morvanta
