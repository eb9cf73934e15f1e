// Command entries of the playback engine.

#include <array>
#include <memory>

#include "app/command_registry.h"
#include "audio_engine/audio_command.h"
#include "audio_engine/audio_engine.h"
#include "audio_engine/play_request.h"
#include "audio_engine/prefetch.h"
#include "audio_engine/service_streams.h"
#include "common/json_read.h"
#include "ytmusic/audio_extractor.h"
#include "ytmusic/track_search.h"

namespace morvanta {

namespace {

CommandResult state_answer(const PlaybackState& state) { return playback_state_to_json(state); }

// Sends the command and answers the snapshot taken right after it.
CommandResult send_and_snapshot(const AppState& state, AudioCommand command) {
  // The command is moved into the engine, and a failed send is answered with its error text, so
  // the page never gets a snapshot that looks like success.
  if (auto sent = state.engine->send(std::move(command)); !sent) return answer_error(sent.error());
  return state_answer(state.engine->snapshot());
}

// The engine's search and extraction, done by YouTube Music and yt-dlp.
class YtMusicStreams final : public ServiceStreams {
 public:
  // Shares ownership of the music service, so it stays alive as long as this adapter does, even
  // when the prefetcher holds the adapter after the command has answered.
  explicit YtMusicStreams(std::shared_ptr<const MusicService> music) : music_(std::move(music)) {}

  tl::expected<std::vector<Track>, std::string> search_tracks(const std::string& query,
                                                              const StopCheck& stop) override {
    return search_for_imported_track(*music_, query, stop);
  }
  tl::expected<FetchedStream, std::string> extract_audio(const std::string& videoId,
                                                         const std::filesystem::path& outDir,
                                                         const std::string& baseName, const StopCheck& stop) override {
    // The namespace must be spelled out: inside this class the plain name finds the member
    // function, which hides the free one taking the service.
    auto audio = morvanta::extract_audio(*music_, videoId, outDir, baseName, stop);
    if (!audio) return tl::unexpected(std::move(audio.error()));
    return FetchedStream{std::move(audio->path), std::move(audio->ext), audio->kbps};
  }

 private:
  std::shared_ptr<const MusicService> music_;
};

// Builds a new adapter on each call; it holds nothing but the service pointer. The shared pointer
// lets the prefetcher keep it beyond the call, while a play only borrows it.
std::shared_ptr<ServiceStreams> service_streams(const AppState& state) {
  return std::make_shared<YtMusicStreams>(state.music);
}

// Checks the state before the track, so when both are bad the page sees the state's error. The
// answer is the state that play_track itself returns, not a separate snapshot as in the pause and
// seek commands.
CommandResult run_play_track(Invocation& call) {
  auto state = call.state();
  if (!state) return answer_error(state.error());
  auto track = call.required("track", read_track);
  if (!track) return answer_error(track.error());
  const AppState& s = **state;
  // The request context carries only a bare pointer, so this local keeps the adapter alive until
  // play_track returns.
  auto service = service_streams(s);
  auto played = play_track(PlayRequestContext{*s.engine, *s.db, s.cacheDir, service.get()},
                           std::move(*track));
  if (!played) return answer_error(std::move(played.error()));
  return state_answer(*played);
}

// Answers at once; the cache is filled by the prefetcher's own thread, whose failures
// are dropped.
CommandResult run_prefetch_track(Invocation& call) {
  auto state = call.state();
  if (!state) return answer_error(state.error());
  auto track = call.required("track", read_track);
  if (!track) return answer_error(track.error());
  // A local track is answered with null like a queued one, but no request reaches the prefetcher,
  // so the page cannot tell the two apart.
  if (track->source == "local") return answer_null();
  (*state)->prefetcher->request(service_streams(**state), *track);
  return answer_null();
}

CommandResult run_pause_playback(Invocation& call) {
  auto state = call.state();
  if (!state) return answer_error(state.error());
  return send_and_snapshot(**state, audio_command::Pause{});
}

CommandResult run_resume_playback(Invocation& call) {
  auto state = call.state();
  if (!state) return answer_error(state.error());
  return send_and_snapshot(**state, audio_command::Resume{});
}

CommandResult run_seek_playback(Invocation& call) {
  auto state = call.state();
  if (!state) return answer_error(state.error());
  auto position = call.required("positionMs", json::read_u64);
  if (!position) return answer_error(position.error());
  // The position goes on in milliseconds as read, so 90000 asks for 1:30; it is not compared with
  // the track's length here.
  return send_and_snapshot(**state, audio_command::Seek{*position});
}

CommandResult run_set_volume(Invocation& call) {
  auto state = call.state();
  if (!state) return answer_error(state.error());
  auto volume = call.required("volume", json::read_f32);
  if (!volume) return answer_error(volume.error());
  return send_and_snapshot(**state, audio_command::SetVolume{*volume});
}

CommandResult run_set_eq_bands(Invocation& call) {
  auto state = call.state();
  if (!state) return answer_error(state.error());
  // The lambda turns the two-argument array reader into the one-argument reader that required()
  // calls, reading each element as a 32-bit float.
  auto bands = call.required("bands", [](const json::Value& v) { return json::read_array(v, json::read_f32); });
  if (!bands) return answer_error(bands.error());
  // Must come before the copy, which writes as many values as the page sent: a longer list would
  // run past the gains, and a shorter one would leave the last gains without a value from the
  // page.
  if (bands->size() != kEqBandCount) return answer_error("Expected 10 EQ bands");
  EqGains gains;
  std::copy(bands->begin(), bands->end(), gains.begin());
  (*state)->engine->set_eq_gains(gains);
  // The gains go through the engine's own setter rather than send(), so there is no send error to
  // report and no snapshot in the answer.
  return answer_null();
}

CommandResult run_set_bit_perfect(Invocation& call) {
  auto state = call.state();
  if (!state) return answer_error(state.error());
  auto enabled = call.required("enabled", json::read_bool);
  if (!enabled) return answer_error(enabled.error());
  (*state)->engine->set_bit_perfect(*enabled);
  return answer_null();
}

CommandResult run_get_playback_state(Invocation& call) {
  auto state = call.state();
  if (!state) return answer_error(state.error());
  return state_answer((*state)->engine->snapshot());
}

// The names are matched exactly against the page's calls. The two commands that use the service
// streams are tasks, since a search or extraction would hold up the event loop; the others only
// talk to the engine and run at once.
constexpr std::array kCommands{
    CommandEntry{"prefetch_track", RunMode::Task, run_prefetch_track},
    CommandEntry{"play_track", RunMode::Task, run_play_track},
    CommandEntry{"pause_playback", RunMode::AtOnce, run_pause_playback},
    CommandEntry{"resume_playback", RunMode::AtOnce, run_resume_playback},
    CommandEntry{"seek_playback", RunMode::AtOnce, run_seek_playback},
    CommandEntry{"set_volume", RunMode::AtOnce, run_set_volume},
    CommandEntry{"set_eq_bands", RunMode::AtOnce, run_set_eq_bands},
    CommandEntry{"set_bit_perfect", RunMode::AtOnce, run_set_bit_perfect},
    CommandEntry{"get_playback_state", RunMode::AtOnce, run_get_playback_state},
};

}  // namespace

// The span views an array with static lifetime, so entry pointers taken from it stay valid for
// tasks that run later.
std::span<const CommandEntry> playback_commands() { return kCommands; }

}  // namespace morvanta
