/*
 * Carries one play request from a generation number drawn from the engine to a Play command, an
 * error or nothing. run() works on the caller's thread and stops at the first source that yields a
 * file: a local path, the stream cache, then the service. That number ties the state update, the
 * staleness checks and the Play or Stop command to this request. Both service calls can block, so
 * each is followed by a check that no newer request has begun; an overtaken one answers a snapshot
 * and sends no command.
 */
#include "audio_engine/play_request.h"

#include <algorithm>
#include <cctype>
#include <system_error>

#include "audio_engine/stream_cache.h"
#include "db/local_path.h"
#include "platform/memory_trim.h"
#include "common/warning_log.h"

namespace morvanta {

namespace fs = std::filesystem;

namespace {

class PlayRequest {
 public:
  PlayRequest(const PlayRequestContext& context, Track track)
      : c_(context), track_(std::move(track)), generation_(c_.engine.begin_play_request()) {}

  tl::expected<PlaybackState, std::string> run() {
    // From here on the state is this track's: the one still heard counts no time into it.
    emit(c_.engine.state().update_for_request(generation_, [&](PlaybackState& s) {
      s.currentTrack = track_;
      s.isPlaying = false;
      s.isLoading = true;
      s.positionMs = 0;
      s.durationMs = track_.durationMs;
      s.error.reset();
    }));

    std::optional<Track> stored;
    // A failed lookup counts the same as a track that is not stored: the error is dropped and the
    // search for a file goes on.
    if (auto found = c_.db.get_track_by_id(track_.id)) stored = std::move(*found);

    // The stored path is tried only when the track brings none of its own.
    std::optional<std::string> local = track_.localPath ? track_.localPath : stored ? stored->localPath : std::nullopt;
    std::error_code ec;
    if (local) {
      fs::path file = local_path_file(*local);
      if (fs::exists(fs::status(file, ec))) {
        Track playing = track_;
        playing.localPath = *local;
        return send_play(file, std::move(playing), false);
      }
    }

    // The key names the cache file and the video, while track_.id never changes. An imported
    // "sp_7" whose first hit is "abc" looks for abc.m4a, yet is sent and stored as sp_7.
    std::string key = track_.id;
    if (track_.id.starts_with("sp_")) {
      if (!c_.service) return fail(kNoServiceText);
      // An overtaken request leaves its search.
      auto hits = c_.service->search_tracks(track_.title + " " + track_.artist, [this] { return !current(); });
      // This has to come before the error check: a stopped search ends with an error, and fail()
      // would write it into the state that now shows the newer track.
      if (!current()) return c_.engine.snapshot();
      if (!hits) return fail(std::move(hits.error()));
      if (hits->empty()) return fail("Lagu \"" + track_.title + "\" tidak ditemukan di YouTube Music.");
      const Track& hit = hits->front();
      key = hit.id;
      if (track_.coverUrl.empty()) track_.coverUrl = hit.coverUrl;
      if (track_.durationMs == 0) track_.durationMs = hit.durationMs;
    }
    // The key becomes a file name in the cache folder, so it is checked before the cache lookup
    // and the extraction use it.
    if (!is_safe_service_id(key)) return fail("Invalid YouTube Music video id: " + key);

    fs::create_directories(c_.cacheDir, ec);
    if (auto cached = find_stream_cache_file(c_.cacheDir, key)) return send_play(*cached, track_, true);

    if (!c_.service) return fail(kNoServiceText);
    // An overtaken request stops its extraction (a prefetch sharing it keeps it going).
    auto fetched = c_.service->extract_audio(key, c_.cacheDir, key, [this] { return !current(); });
    if (!current()) return c_.engine.snapshot();
    if (!fetched) return fail(std::move(fetched.error()));
    track_.codec = fetched->ext;
    std::transform(track_.codec.begin(), track_.codec.end(), track_.codec.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::toupper(ch)); });
    track_.bitrateKbps = fetched->kbps;
    if (auto r = c_.db.upsert_track(track_); !r) warn_once("audio_engine", "fetched track not stored", r.error());
    return send_play(fetched->path, track_, true);
  }

 private:
  bool current() const { return c_.engine.is_current_play_request(generation_); }

  void emit(const PlaybackState& state) { c_.engine.listener().playback_state_changed(state); }

  // The state shows this track with its error, so the track heard before it stops too.
  tl::expected<PlaybackState, std::string> fail(std::string text) {
    emit(c_.engine.state().update_and_snapshot([&](PlaybackState& s) {
      s.isPlaying = false;
      s.isLoading = false;
      s.error = text;
    }));
    if (current()) (void)c_.engine.send(audio_command::Stop{generation_});
    return tl::unexpected(std::move(text));
  }

  tl::expected<PlaybackState, std::string> send_play(fs::path path, Track track, bool trim) {
    if (auto sent = c_.engine.send(audio_command::Play{std::move(path), std::move(track), generation_}); !sent)
      return tl::unexpected(std::move(sent.error()));
    if (trim) platform::trim_working_set();
    return c_.engine.snapshot();
  }

  // Stays declared above generation_, whose initialiser calls the engine through it; members are
  // initialised in declaration order.
  const PlayRequestContext& c_;
  Track track_;
  const std::uint64_t generation_;
};

}  // namespace

tl::expected<PlaybackState, std::string> play_track(const PlayRequestContext& context, Track track) {
  return PlayRequest(context, std::move(track)).run();
}

}  // namespace morvanta
