#pragma once
// An output pulled by hand, and a clock moved by hand: the engine without a device.

#include <chrono>
#include <memory>
#include <mutex>

#include "audio_engine/audio_output.h"

namespace morvanta {

class ManualOutput final : public AudioOutput {
 public:
  explicit ManualOutput(OutputFormat format = {}) : mixer_(format), format_(format) {}
  OutputFormat format() const override { return format_; }
  tl::expected<std::shared_ptr<Player>, std::string> make_player() override { return mixer_.make_player(); }
  // Fills `out` with the next interleaved samples, as the device's callback would.
  void pull(std::span<float> out) { mixer_.mix(out); }

 private:
  PlayerMixer mixer_;
  OutputFormat format_;
};

class FakeClock {
 public:
  std::chrono::steady_clock::time_point now() const {
    std::lock_guard lock(mutex_);
    return now_;
  }
  void advance(std::chrono::nanoseconds by) {
    std::lock_guard lock(mutex_);
    now_ += by;
  }
  MonotonicClock as_clock() const {
    return [this] { return now(); };
  }

 private:
  mutable std::mutex mutex_;
  std::chrono::steady_clock::time_point now_{};
};

}  // namespace morvanta
