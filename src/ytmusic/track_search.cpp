/*
 * Asks YouTube Music for tracks and turns each answered item into a Track. A search goes straight
 * through search_tracks, or waits for a turn first when it serves an imported track; both ways end
 * in the same request and the same mapping. Library state is not part of a search: the caller adds
 * it afterwards with merge_stored_rows, which matches rows by track id.
 */
#include "ytmusic/track_search.h"

#include "tubelink/client.h"
#include "tubelink/music_search.h"

namespace morvanta {

namespace {

constexpr std::string_view kCoverSize = "=w544-h544-l90-rj";

// The last thumbnail, asked for at 544 px: everything from its first "=w" is replaced.
std::string cover_url(const std::vector<tubelink::Thumbnail>& thumbnails) {
  if (thumbnails.empty()) return "";
  const std::string& url = thumbnails.back().url;
  // A url without "=w" has no size part to replace and is returned whole; "abc=w60-h60" becomes
  // "abc=w544-h544-l90-rj".
  auto size = url.find("=w");
  if (size == std::string::npos) return url;
  return url.substr(0, size) + std::string(kCoverSize);
}

std::string artist_text(const std::vector<tubelink::ArtistRef>& artists) {
  if (artists.empty()) return "Unknown Artist";
  std::string text;
  for (const auto& artist : artists) {
    if (!text.empty()) text += ", ";
    text += artist.name;
  }
  return text;
}

}  // namespace

Track track_from_item(tubelink::MusicTrack item) {
  Track track;
  track.id = std::move(item.id);
  track.title = std::move(item.name);
  track.artist = artist_text(item.artists);
  track.album = item.album ? std::move(item.album->name) : "Single";
  // Widened to 64 bits before the multiplication, so a long duration cannot overflow on the way:
  // 213 gives 213000. An absent duration is stored as 0.
  track.durationMs = item.duration ? std::uint64_t{*item.duration} * 1000 : 0;
  track.coverUrl = cover_url(item.thumbnails);
  track.source = "ytmusic";
  track.qualityTier = "HIGH";
  track.codec = "AAC";
  track.sampleRate = 44100;
  track.bitrateKbps = 140;
  return track;
}

tl::expected<std::vector<Track>, std::string> search_tracks(const MusicService& music, std::string_view text,
                                                            const StopCheck& stop) {
  tubelink::TubeLinkQuery query = music.tubelink->new_query();
  query.stop_requested = stop;
  auto found = tubelink::music_search_tracks(std::move(query), text);
  if (!found) return tl::unexpected("YTMusic search failed: " + tubelink::display_tubelink_error(found.error()));
  std::vector<Track> tracks;
  tracks.reserve(found->items.size());
  for (auto& item : found->items) tracks.push_back(track_from_item(std::move(item)));
  return tracks;
}

tl::expected<std::vector<Track>, std::string> search_for_imported_track(const MusicService& music,
                                                                        std::string_view text, const StopCheck& stop) {
  // The turn is a local, so it is held until the request below has returned.
  auto turn = music.importedTrackSearches.acquire(stop);
  if (!turn) return tl::unexpected(std::string(kSearchStoppedText));
  return search_tracks(music, text, stop);
}

void merge_stored_rows(Database& db, std::vector<Track>& tracks) {
  for (Track& track : tracks) {
    auto stored = db.get_track_by_id(track.id);
    // The lookup can fail, or succeed without finding a row; both skip the track.
    if (!stored || !*stored) continue;
    track.localPath = std::move((*stored)->localPath);
    track.isDownloaded = (*stored)->isDownloaded;
    track.isLiked = (*stored)->isLiked;
  }
}

}  // namespace morvanta
