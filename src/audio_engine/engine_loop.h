#pragma once
// The audio engine's loop: owns the player of the loaded track, applies AudioCommands,
// keeps the output's ring filled, counts play time from what the device has played,
// writes the play-history row and reports the state (after every command and at least
// every 120 ms while a track is loaded) and the end of a track once it has been heard.
// The device runs while a track plays, through a short pause, so that a resume sounds
// at once, and for a while after the track, so that the next one does; after a long
// pause or once idle for that while it is stopped, and it costs nothing.

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include <tl/expected.hpp>

#include "audio_engine/audio_command.h"
#include "audio_engine/audio_output.h"
#include "audio_engine/engine_listener.h"
#include "audio_engine/player.h"
#include "audio_engine/shared_playback_state.h"
#include "db/database.h"
#include "eq/eq_settings.h"

namespace morvanta {

inline constexpr std::chrono::milliseconds kEngineTickInterval{120};
// How often the ring is topped up while a track plays.
inline constexpr std::chrono::milliseconds kRingFillInterval{20};
inline constexpr std::uint64_t kHistoryAfterMs = 10000;
// How long the device goes on (playing silence) once no track is loaded, and once the
// loaded track is paused.
inline constexpr std::chrono::seconds kIdleOutputStop{5};
inline constexpr std::chrono::seconds kPausedOutputStop{30};
struct OutputStopDelays {
  std::chrono::milliseconds idle = kIdleOutputStop;
  std::chrono::milliseconds paused = kPausedOutputStop;
};

// Opens the decoding source of a file; the error is the text PlaybackState shows.
using SourceOpener =
    std::function<tl::expected<std::unique_ptr<SampleSource>, std::string>(const std::filesystem::path&)>;
SourceOpener decoder_source_opener();

// What the engine thread shares with the rest of the back end.
struct EngineContext {
  std::shared_ptr<EngineListener> listener;
  std::shared_ptr<SharedPlaybackState> state;
  EqSettings eq;
  std::shared_ptr<Database> db;
  SourceOpener open_source = decoder_source_opener();
  OutputStopDelays outputStops = {};
};

// The engine's loop state and its reactions, apart from the waiting.
class EngineLoop {
 public:
  EngineLoop(AudioOutput& output, EngineContext context);

  // Applies the command; false when it was ignored for want of a loaded track (then no
  // tick follows).
  bool handle(AudioCommand command);
  // Position, history row, `playback-state`, and the end of the track.
  void tick();
  // Tops the output's ring up from the player.
  void fill();
  // A track plays whose source goes on: fill() has work as time passes.
  bool wants_fill() const { return player_ && !paused_ && !player_->ended(); }

  bool has_player() const { return player_ != nullptr; }
  // When the device, idle since the last track went or playing silence since the loaded
  // track was paused, is due to stop; none while a track plays or the device is stopped.
  std::optional<std::chrono::steady_clock::time_point> output_stop_due() const;
  // Stops the device once `now` has reached output_stop_due().
  void stop_output_when_due(std::chrono::steady_clock::time_point now);

 private:
  void play(audio_command::Play play);
  void stop();
  void pause();
  void resume();
  void seek(std::uint64_t positionMs);
  void set_volume(float volume);
  // Starts the device if it was stopped; on failure the track is dropped with the error.
  bool start_output();
  // Drops what the ring holds: the device falls silent at once.
  void drop_ring();
  // Drops the player and what the ring holds of it; the device idles from now on.
  void release_player();
  std::uint64_t played_position() const;
  // Changes the state only while it names the loaded track, not a newer request's that
  // is loading while this one is still heard; answers the changed copy.
  template <class Update>
  std::optional<PlaybackState> update_own_state(Update&& change) {
    return context_.state->update_if_naming(loadedRequest_, std::forward<Update>(change));
  }

  AudioOutput& output_;
  SampleRing& ring_;
  EngineContext context_;
  float engineVolume_ = kDefaultVolume;
  std::unique_ptr<Player> player_;
  bool paused_ = false;
  bool seekedToEnd_ = false;
  std::uint64_t durationMs_ = 0;
  // The position the samples played since the ring's last drop count from.
  std::uint64_t positionBaseMs_ = 0;
  std::uint64_t loadedRequest_ = 0;  // the play request of the loaded track
  std::optional<Track> historyTrack_;
  bool historyWritten_ = false;
  std::chrono::steady_clock::time_point idleSince_{};
  std::chrono::steady_clock::time_point pausedSince_{};
};

}  // namespace morvanta
