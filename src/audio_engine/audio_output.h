#pragma once
// The audio output behind one small interface: an opened output stream that mixes
// the players made on it. The PortAudio backend pulls from its own callback thread;
// the manual backend is pulled by hand (tests, benchmarks).

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <tl/expected.hpp>

#include "audio_engine/sample_source.h"
#include "eq/equaliser.h"

struct SwrContext;

namespace morvanta {

struct OutputFormat {
  std::uint32_t sampleRate = 48000;
  std::uint16_t channels = 2;
  bool operator==(const OutputFormat&) const = default;
};

// Plays one source on an output: pause, volume, stop and seek. The output's thread
// pulls through render_add; the engine thread controls it.
class Player {
 public:
  explicit Player(OutputFormat format);
  ~Player();
  Player(const Player&) = delete;
  Player& operator=(const Player&) = delete;

  // The source's samples go through the equaliser before anything else.
  void append(std::unique_ptr<SampleSource> source, Equaliser equaliser);
  void pause() { paused_.store(true); }
  void play() { paused_.store(false); }
  bool is_paused() const { return paused_.load(); }
  void set_volume(float volume) { volume_.store(volume); }
  // Silences the player at once and drops its source.
  void stop();
  // A player without a source succeeds without doing anything.
  tl::expected<void, std::string> seek(std::chrono::milliseconds position);
  bool has_unfinished_source() const;
  // The source's failure once it has ended early.
  std::optional<std::string> failure() const;

  // Adds this player's next samples, in the output's format and times the volume, to `out`.
  void render_add(std::span<float> out);

 private:
  bool fill_pending();
  void drop_pending();
  void convert_block(std::span<const float> input, std::uint32_t rate, std::uint16_t channels);
  void reset_conversion();

  const OutputFormat format_;
  std::atomic<bool> paused_{true};
  std::atomic<float> volume_{1.0f};

  mutable std::mutex mutex_;  // the source and the conversion
  std::unique_ptr<SampleSource> source_;
  std::optional<Equaliser> equaliser_;
  bool sourceEnded_ = false;
  std::optional<std::string> failure_;
  std::vector<float> input_;
  std::vector<float> pending_;  // samples in the output's format; [pendingPos_, pendingEnd_) not yet rendered
  std::size_t pendingPos_ = 0;
  std::size_t pendingEnd_ = 0;
  SwrContext* convert_ = nullptr;
  std::uint32_t convertRate_ = 0;
  std::uint16_t convertChannels_ = 0;
};

// Keeps the players of one output and mixes them.
class PlayerMixer {
 public:
  explicit PlayerMixer(OutputFormat format) : format_(format) {}
  std::shared_ptr<Player> make_player();
  // Fills `out` (interleaved, output format) with the mix of the live players.
  void mix(std::span<float> out);

 private:
  OutputFormat format_;
  std::mutex mutex_;
  std::vector<std::weak_ptr<Player>> players_;
};

class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  virtual OutputFormat format() const = 0;
  // A player on this output; fails when the output stream is gone.
  virtual tl::expected<std::shared_ptr<Player>, std::string> make_player() = 0;
};

// Opens the output the engine thread plays through; the error is the output's text.
using OutputOpener = std::function<tl::expected<std::unique_ptr<AudioOutput>, std::string>()>;

// The monotonic clock the engine counts play time with.
using MonotonicClock = std::function<std::chrono::steady_clock::time_point()>;
inline MonotonicClock system_monotonic_clock() { return [] { return std::chrono::steady_clock::now(); }; }

}  // namespace morvanta
