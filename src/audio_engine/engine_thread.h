#pragma once
// The audio engine thread: owns the output and the player of the loaded track,
// applies AudioCommands, counts play time, writes the play-history row and pushes
// `playback-state` (after every command and at least every 120 ms while a track is
// loaded) and `track-ended`.

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "audio_engine/audio_engine.h"
#include "audio_engine/audio_output.h"
#include "audio_engine/engine_listener.h"
#include "db/database.h"

namespace morvanta {

inline constexpr std::chrono::milliseconds kEngineTickInterval{120};
inline constexpr std::uint64_t kHistoryAfterMs = 10000;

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
  MonotonicClock clock = system_monotonic_clock();
  SourceOpener open_source = decoder_source_opener();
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

  bool has_player() const { return player_ != nullptr; }

 private:
  void play(audio_command::Play play);
  void pause();
  void resume();
  void seek(std::uint64_t positionMs);
  void set_volume(float volume);
  std::uint64_t counted_position() const;

  AudioOutput& output_;
  EngineContext context_;
  float engineVolume_ = kDefaultVolume;
  std::shared_ptr<Player> player_;
  std::optional<Track> historyTrack_;
  bool historyWritten_ = false;
  std::uint64_t countedMs_ = 0;
  std::optional<std::chrono::steady_clock::time_point> resumedAt_;
};

// The thread's body: opens the output, then runs until every sender is gone. With no
// usable output it sets "Audio device error: {}" and ends, closing the channel.
void run_audio_engine(AudioCommandReceiver receiver, const OutputOpener& open_output, EngineContext context);

// Builds the channel and the shared values, starts the engine thread and answers the
// handle; "failed to spawn thread" when the thread cannot start.
tl::expected<std::shared_ptr<AudioEngine>, std::string> start_audio_engine(std::shared_ptr<EngineListener> listener,
                                                                           std::shared_ptr<Database> db,
                                                                           OutputOpener open_output,
                                                                           MonotonicClock clock = system_monotonic_clock());

}  // namespace morvanta
