#include "audio_engine/engine_thread.h"

#include <algorithm>
#include <system_error>
#include <thread>

#include "audio_engine/decoder_source.h"
#include "audio_engine/play_history.h"
#include "eq/equaliser.h"

namespace morvanta {

namespace {

template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

std::uint64_t whole_ms(std::chrono::steady_clock::duration d) {
  return static_cast<std::uint64_t>(std::max<std::int64_t>(
      0, std::chrono::duration_cast<std::chrono::milliseconds>(d).count()));
}

}  // namespace

SourceOpener decoder_source_opener() {
  return [](const std::filesystem::path& path) -> tl::expected<std::unique_ptr<SampleSource>, std::string> {
    auto source = DecoderSource::open(path);
    if (!source) return tl::unexpected(std::move(source.error()));
    return std::unique_ptr<SampleSource>(std::move(*source));
  };
}

EngineLoop::EngineLoop(AudioOutput& output, EngineContext context)
    : output_(output), context_(std::move(context)) {}

bool EngineLoop::handle(AudioCommand command) {
  return std::visit(Overloaded{
                        [&](audio_command::Play& p) {
                          play(std::move(p));
                          return true;
                        },
                        [&](audio_command::Pause&) {
                          if (!player_) return false;
                          pause();
                          return true;
                        },
                        [&](audio_command::Resume&) {
                          if (!player_) return false;
                          resume();
                          return true;
                        },
                        [&](audio_command::TogglePause&) {
                          if (!player_) return false;
                          if (player_->is_paused())
                            resume();
                          else
                            pause();
                          return true;
                        },
                        [&](audio_command::Seek& s) {
                          if (!player_) return false;
                          seek(s.positionMs);
                          return true;
                        },
                        [&](audio_command::SetVolume& v) {
                          set_volume(v.volume);
                          return true;
                        },
                    },
                    command);
}

void EngineLoop::play(audio_command::Play command) {
  if (player_) {
    player_->stop();
    player_.reset();
  }
  auto fail = [&](std::string text, bool stopPlaying) {
    context_.listener->playback_state_changed(context_.state->update_and_snapshot([&](PlaybackState& s) {
      if (stopPlaying) s.isPlaying = false;
      s.isLoading = false;
      s.error = std::move(text);
    }));
  };

  auto decoder = context_.open_source(command.path);
  if (!decoder) return fail(std::move(decoder.error()), true);
  auto player = output_.make_player();
  if (!player) return fail("Sink error: " + player.error(), false);

  std::uint64_t durationMs = command.track.durationMs;
  if (auto total = (*decoder)->total_duration()) {
    const auto ms = static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(*total).count());
    if (ms != 0) durationMs = ms;
  }
  player_ = std::move(*player);
  player_->set_volume(engineVolume_);
  Equaliser equaliser((*decoder)->channels(), (*decoder)->sample_rate(), context_.eq);
  player_->append(std::move(*decoder), std::move(equaliser));
  player_->play();
  historyTrack_ = command.track;
  resumedAt_ = context_.clock();
  context_.listener->playback_state_changed(context_.state->update_and_snapshot([&](PlaybackState& s) {
    s.currentTrack = std::move(command.track);
    s.isPlaying = true;
    s.isLoading = false;
    s.positionMs = 0;
    s.durationMs = durationMs;
    s.error.reset();
  }));
  historyWritten_ = false;
  countedMs_ = 0;
}

void EngineLoop::pause() {
  player_->pause();
  if (resumedAt_) countedMs_ += whole_ms(context_.clock() - *resumedAt_);
  resumedAt_.reset();
  context_.state->update([](PlaybackState& s) { s.isPlaying = false; });
}

void EngineLoop::resume() {
  player_->play();
  // An interval already running goes on: resuming a playing track changes no count.
  if (!resumedAt_) resumedAt_ = context_.clock();
  context_.state->update([](PlaybackState& s) { s.isPlaying = true; });
}

void EngineLoop::seek(std::uint64_t positionMs) {
  if (!player_->seek(std::chrono::milliseconds(positionMs))) return;  // not seekable: nothing changes
  if (!player_->is_paused()) resumedAt_ = context_.clock();
  context_.listener->playback_state_changed(context_.state->update_and_snapshot([&](PlaybackState& s) { s.positionMs = positionMs; }));
  countedMs_ = positionMs;
}

void EngineLoop::set_volume(float volume) {
  engineVolume_ = std::clamp(volume, 0.0f, 1.0f);
  if (player_) player_->set_volume(engineVolume_);
  context_.state->update([&](PlaybackState& s) { s.volume = engineVolume_; });
}

std::uint64_t EngineLoop::counted_position() const {
  if (player_->is_paused() || !resumedAt_) return countedMs_;
  return countedMs_ + whole_ms(context_.clock() - *resumedAt_);
}

void EngineLoop::tick() {
  if (!player_) return;
  const std::uint64_t position = counted_position();

  if (position >= kHistoryAfterMs && !historyWritten_ && historyTrack_) {
    // Errors are dropped: the row is not written and not retried.
    (void)record_play(*context_.db, *historyTrack_, std::chrono::system_clock::now());
    historyWritten_ = true;
  }

  const bool running = player_->has_unfinished_source();
  const std::optional<std::string> failure = running ? std::nullopt : player_->failure();
  PlaybackState snapshot = context_.state->update_and_snapshot([&](PlaybackState& s) {
    if (running) {
      s.positionMs = position;
    } else if (failure) {
      // A decode failure in mid-track is an error, not the end of the track.
      s.isPlaying = false;
      s.positionMs = std::min(position, s.durationMs);
      s.error = *failure;
    } else if (s.isPlaying) {
      s.isPlaying = false;
      s.positionMs = s.durationMs;
    }
  });
  context_.listener->playback_state_changed(snapshot);

  if (!running) {
    if (!failure) context_.listener->track_ended();
    player_->stop();
    player_.reset();
  }
}

void run_audio_engine(AudioCommandReceiver receiver, const OutputOpener& open_output, EngineContext context) {
  auto output = open_output();
  if (!output) {
    context.state->update([&](PlaybackState& s) { s.error = "Audio device error: " + output.error(); });
    return;  // the receiver goes with the thread: every later send fails
  }
  EngineLoop loop(**output, std::move(context));
  for (;;) {
    auto received = receiver.receive_until(std::chrono::steady_clock::now() + kEngineTickInterval);
    if (std::holds_alternative<ChannelDisconnected>(received)) return;
    if (auto* command = std::get_if<AudioCommand>(&received)) {
      if (!loop.handle(std::move(*command))) continue;
    }
    loop.tick();
  }
}

tl::expected<std::shared_ptr<AudioEngine>, std::string> start_audio_engine(std::shared_ptr<EngineListener> listener,
                                                                           std::shared_ptr<Database> db,
                                                                           OutputOpener open_output,
                                                                           MonotonicClock clock) {
  auto [sender, receiver] = make_channel<AudioCommand>();
  auto state = std::make_shared<SharedPlaybackState>();
  EqSettings eq;
  EngineContext context{listener, state, eq, std::move(db), std::move(clock)};
  std::thread thread;
  try {
    thread = std::thread([receiver = std::move(receiver), open_output = std::move(open_output),
                          context = std::move(context)]() mutable {
      run_audio_engine(std::move(receiver), open_output, std::move(context));
    });
  } catch (const std::system_error&) {
    return tl::unexpected(std::string("failed to spawn thread"));
  }
  return std::make_shared<AudioEngine>(std::move(sender), std::move(state), std::move(eq), std::move(listener),
                                       std::move(thread));
}

}  // namespace morvanta
