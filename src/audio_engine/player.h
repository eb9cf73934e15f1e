#pragma once
// The loaded track on the engine's side: its source, the equaliser, the conversion to
// the output's format and the volume. It renders what the device will play into the
// output's ring; it runs on the engine thread only.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <tl/expected.hpp>

#include "audio_engine/output_format.h"
#include "audio_engine/sample_ring.h"
#include "audio_engine/sample_source.h"
#include "eq/equaliser.h"

struct SwrContext;

namespace morvanta {

class Player {
 public:
  // The source's samples go through the equaliser before anything else.
  Player(std::unique_ptr<SampleSource> source, Equaliser equaliser, OutputFormat format);
  ~Player();
  Player(const Player&) = delete;
  Player& operator=(const Player&) = delete;

  // The equaliser applies it as it goes: from the source's next block on.
  void set_volume(float volume) { volume_ = volume; }
  // The source's seek; what was decoded before it is dropped.
  tl::expected<void, std::string> seek(std::chrono::milliseconds position);
  // Pushes the next `count` samples, in the output's format and times the volume, into
  // `ring`; answers the count, less than asked only once the source has ended or the
  // ring is full.
  std::size_t render(SampleRing& ring, std::size_t count);
  bool ended() const { return ended_ && pendingPos_ >= pendingEnd_; }
  // The source's failure once it has ended early.
  const std::optional<std::string>& failure() const { return failure_; }

 private:
  bool fill_pending();
  void drop_pending();
  void convert_block(std::span<const float> input, std::uint32_t rate, std::uint16_t channels);
  void reset_conversion();

  const OutputFormat format_;
  std::unique_ptr<SampleSource> source_;
  Equaliser equaliser_;
  float volume_ = 1.0f;
  bool ended_ = false;
  std::optional<std::string> failure_;
  std::vector<float> input_;
  std::vector<float> pending_;  // samples in the output's format; [pendingPos_, pendingEnd_) not yet rendered
  std::size_t pendingPos_ = 0;
  std::size_t pendingEnd_ = 0;
  SwrContext* convert_ = nullptr;
  std::uint32_t convertRate_ = 0;
  std::uint16_t convertChannels_ = 0;
};

}  // namespace morvanta
