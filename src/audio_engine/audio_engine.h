#pragma once
// The one handle through which the rest of the back end reaches the audio engine
// thread: the sending side of its command channel, the shared PlaybackState, the
// equaliser settings, the play-request generation and the listener of its events.

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include <tl/expected.hpp>

#include "audio_engine/audio_command.h"
#include "audio_engine/engine_listener.h"
#include "audio_engine/shared_playback_state.h"
#include "eq/eq_settings.h"

namespace morvanta {

class AudioEngine {
 public:
  // `engineThread` is the thread that receives on the other end of `sender`; it ends
  // when this handle (the last sender) goes, and the destructor waits for that.
  AudioEngine(AudioCommandSender sender, std::shared_ptr<SharedPlaybackState> state, EqSettings eq,
              std::shared_ptr<EngineListener> listener, std::thread engineThread = {});
  ~AudioEngine();
  AudioEngine(const AudioEngine&) = delete;
  AudioEngine& operator=(const AudioEngine&) = delete;

  // Queues the command; "sending on a closed channel" once the engine thread has ended.
  tl::expected<void, std::string> send(AudioCommand command) const;

  // A copy of the playback state, taken under its lock.
  PlaybackState snapshot() const { return state_->snapshot(); }
  SharedPlaybackState& state() const { return *state_; }
  EngineListener& listener() const { return *listener_; }

  // Clamps each gain to -12..12, stores them and raises the generation.
  void set_eq_gains(const EqGains& gains) const { eq_.store_gains(gains); }
  EqGains eq_gains() const;
  std::uint64_t eq_generation() const { return eq_.gains->generation(); }
  void set_bit_perfect(bool enabled) const { eq_.bitPerfect->store(enabled, std::memory_order_relaxed); }
  bool bit_perfect() const { return eq_.bitPerfect->load(std::memory_order_relaxed); }

  // Play requests: each raises the generation; a request is current while nothing newer began.
  std::uint64_t begin_play_request() const { return playGeneration_.fetch_add(1) + 1; }
  bool is_current_play_request(std::uint64_t generation) const { return playGeneration_.load() == generation; }

 private:
  std::optional<AudioCommandSender> sender_;
  std::shared_ptr<SharedPlaybackState> state_;
  EqSettings eq_;
  std::shared_ptr<EngineListener> listener_;
  mutable std::atomic<std::uint64_t> playGeneration_{0};
  std::thread engineThread_;
};

}  // namespace morvanta
