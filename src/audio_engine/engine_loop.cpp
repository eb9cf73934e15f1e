#include "audio_engine/engine_loop.h"

#include <algorithm>

#include "audio_engine/decoder_source.h"
#include "audio_engine/play_history.h"
#include "common/warning_log.h"
#include "eq/equaliser.h"

namespace morvanta {

namespace {

template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

// Far beyond any track, and still a count of milliseconds that converts without overflow.
constexpr std::uint64_t kLongestSeekMs = std::uint64_t{1} << 53;

}  // namespace

SourceOpener decoder_source_opener() {
  return [](const std::filesystem::path& path) -> tl::expected<std::unique_ptr<SampleSource>, std::string> {
    auto source = DecoderSource::open(path);
    if (!source) return tl::unexpected(std::move(source.error()));
    return std::unique_ptr<SampleSource>(std::move(*source));
  };
}

EngineLoop::EngineLoop(AudioOutput& output, EngineContext context)
    : output_(output), ring_(output.ring()), context_(std::move(context)) {}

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
                          if (paused_)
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
                        [&](audio_command::Stop& s) {
                          if (!player_ || loadedRequest_ >= s.request) return false;
                          stop();
                          return true;
                        },
                    },
                    command);
}

void EngineLoop::drop_ring() {
  ring_.drop_queued();
  if (!output_.started()) ring_.discard_dropped_while_stopped();
}

void EngineLoop::release_player() {
  player_.reset();
  seekedToEnd_ = false;
  drop_ring();
  idleSince_ = std::chrono::steady_clock::now();
}

std::optional<std::chrono::steady_clock::time_point> EngineLoop::output_stop_due() const {
  if (!output_.started()) return std::nullopt;
  if (!player_) return idleSince_ + context_.outputStops.idle;
  if (paused_) return pausedSince_ + context_.outputStops.paused;
  return std::nullopt;
}

void EngineLoop::stop_output_when_due(std::chrono::steady_clock::time_point now) {
  auto due = output_stop_due();
  if (!due || now < *due) return;
  // Paused, the device has taken nothing since the pause: what the ring holds plays on resume.
  output_.stop();
  ring_.discard_dropped_while_stopped();
}

bool EngineLoop::start_output() {
  auto started = output_.start();
  if (started) return true;
  release_player();
  context_.listener->playback_state_changed(context_.state->update_and_snapshot([&](PlaybackState& s) {
    s.isLoading = false;
    s.error = "Sink error: " + started.error();
  }));
  return false;
}

void EngineLoop::play(audio_command::Play command) {
  if (player_) release_player();
  auto decoder = context_.open_source(command.path);
  if (!decoder) {
    context_.listener->playback_state_changed(context_.state->update_and_snapshot([&](PlaybackState& s) {
      s.isPlaying = false;
      s.isLoading = false;
      s.error = std::move(decoder.error());
    }));
    return;
  }

  durationMs_ = command.track.durationMs;
  if (auto total = (*decoder)->total_duration()) {
    const auto ms = static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(*total).count());
    if (ms != 0) durationMs_ = ms;
  }
  Equaliser equaliser((*decoder)->channels(), (*decoder)->sample_rate(), context_.eq);
  player_ = std::make_unique<Player>(std::move(*decoder), std::move(equaliser), output_.format());
  player_->set_volume(engineVolume_);
  paused_ = false;
  ring_.set_paused(false);
  positionBaseMs_ = 0;
  fill();
  // The ring is full before the device starts: the track begins without a gap.
  if (!start_output()) return;
  historyTrack_ = command.track;
  loadedRequest_ = command.request;
  context_.listener->playback_state_changed(context_.state->update_for_request(loadedRequest_, [&](PlaybackState& s) {
    s.currentTrack = std::move(command.track);
    s.isPlaying = true;
    s.isLoading = false;
    s.positionMs = 0;
    s.durationMs = durationMs_;
    s.error.reset();
  }));
  historyWritten_ = false;
}

void EngineLoop::stop() {
  release_player();
  // The state shows the request that failed: its track, not playing, at its start.
  context_.listener->playback_state_changed(context_.state->update_and_snapshot([](PlaybackState& s) {
    s.isPlaying = false;
    s.positionMs = 0;
  }));
}

void EngineLoop::pause() {
  if (!paused_) pausedSince_ = std::chrono::steady_clock::now();
  paused_ = true;
  // The device goes on playing silence for a while: a resume is heard at once.
  ring_.set_paused(true);
  update_own_state([](PlaybackState& s) { s.isPlaying = false; });
}

void EngineLoop::resume() {
  if (!paused_) {
    // Already playing: the count goes on as it was.
    update_own_state([](PlaybackState& s) { s.isPlaying = true; });
    return;
  }
  // The device ran on while paused, or is started from a full ring after a long pause:
  // the next samples it takes are the track's.
  paused_ = false;
  fill();
  ring_.set_paused(false);
  if (!start_output()) return;
  update_own_state([](PlaybackState& s) { s.isPlaying = true; });
}

void EngineLoop::seek(std::uint64_t positionMs) {
  // At or past the end the track ends as if it had played out; positions beyond what a
  // signed count of milliseconds holds never reach the decoder.
  if (durationMs_ != 0 && positionMs >= durationMs_) {
    drop_ring();
    seekedToEnd_ = true;
    return;
  }
  const auto target = std::chrono::milliseconds(std::min(positionMs, kLongestSeekMs));
  if (!player_->seek(target)) return;  // not seekable: nothing changes
  drop_ring();
  positionBaseMs_ = positionMs;
  fill();
  if (auto named = update_own_state([&](PlaybackState& s) { s.positionMs = positionMs; }))
    context_.listener->playback_state_changed(*named);
}

void EngineLoop::set_volume(float volume) {
  engineVolume_ = std::clamp(volume, 0.0f, 1.0f);
  if (player_) player_->set_volume(engineVolume_);
  context_.state->update([&](PlaybackState& s) { s.volume = engineVolume_; });
}

void EngineLoop::fill() {
  if (!player_ || seekedToEnd_ || player_->ended()) return;
  const std::size_t channels = output_.format().channels;
  const std::size_t ahead = ring_.capacity() / 2;
  for (std::size_t queued; (queued = ring_.queued()) < ahead;) {
    std::size_t want = std::min(ahead - queued, ring_.space());
    want -= want % channels;
    if (want == 0) break;
    const std::size_t got = player_->render(ring_, want);
    if (got < want) {
      ring_.set_complete(true);  // the source has ended: the rest is the end, not a dropout
      return;
    }
  }
  ring_.set_complete(false);
}

std::uint64_t EngineLoop::played_position() const {
  const OutputFormat format = output_.format();
  const std::uint64_t frames = ring_.played_since_drop() / format.channels;
  return positionBaseMs_ + frames * 1000 / format.sampleRate;
}

void EngineLoop::tick() {
  if (!player_) return;
  const std::uint64_t position = played_position();

  if (position >= kHistoryAfterMs && !historyWritten_ && historyTrack_) {
    // A failed row is not retried.
    if (auto r = record_play(*context_.db, *historyTrack_, std::chrono::system_clock::now()); !r)
      warn_once("audio_engine", "play history row not written", r.error());
    historyWritten_ = true;
  }

  // A track that played out ends once the device has let its last sample go.
  const bool finished = seekedToEnd_ || (player_->ended() && ring_.drained() && output_.played_out());
  const std::optional<std::string> failure = finished && !seekedToEnd_ ? player_->failure() : std::nullopt;
  std::optional<PlaybackState> named = update_own_state([&](PlaybackState& s) {
    if (!finished) {
      s.positionMs = position;
      return;
    }
    s.isPlaying = false;
    if (failure) {
      // A decode failure in mid-track ends the track where it failed, with its text.
      s.positionMs = std::min(position, s.durationMs);
      s.error = *failure;
    } else {
      s.positionMs = s.durationMs;
    }
  });
  context_.listener->playback_state_changed(named ? *named : context_.state->snapshot());

  if (finished) {
    // The end of a track that a newer request's is taking over asks for no next track.
    if (named) context_.listener->track_ended();
    release_player();
  }
}

}  // namespace morvanta
