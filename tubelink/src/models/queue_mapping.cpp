/*
 * Turns play queue entries into tracks. map_queue_items walks the entries in order, hands the
 * music items to map_queue_item and gathers the warnings that come back beside each track. The
 * byline is split into groups first, because a group's position decides its meaning: artists come
 * first, then an album or a view count depending on the track type. So the type has to be settled
 * before the second group is read.
 */
#include "tubelink/models/queue_mapping.h"

#include "tubelink/album_ref.h"
#include "tubelink/mapped_artists.h"
#include "tubelink/text_parse.h"

namespace tubelink {

std::optional<std::string> artist_id_from_menu(const std::optional<std::vector<NavigationEndpoint>>& menu) {
  if (!menu) return std::nullopt;
  for (const NavigationEndpoint& endpoint : *menu) {
    const auto* browse = std::get_if<BrowseEndpoint>(&endpoint);
    if (browse && browse->pageKind == PageKind::ArtistPage) return browse->browseId;
  }
  return std::nullopt;
}

MappedQueueItem map_queue_item(QueueMusicItem entry, LanguageCode language) {
  MappedQueueItem out;
  MusicTrack& track = out.track;
  auto groups = split_text_runs(std::move(entry.longBylineText));
  // Has to run before the thumbnails are moved into the track further down. A first thumbnail of
  // 544x544 gives a Song; 1280x720, or no thumbnail at all, gives a Video.
  bool square = !entry.thumbnail.empty() && entry.thumbnail.front().height == entry.thumbnail.front().width;
  track.trackType = square ? TrackType::Song : TrackType::Video;
  if (!groups.empty()) {
    auto mapped = map_artists(std::move(groups.front()));
    track.artists = std::move(mapped.artists);
    track.byVariousArtists = mapped.byVariousArtists;
  }
  track.artistId = artist_id_from_menu(entry.menu);
  // An artist page linked from the menu wins; the first named artist is only the fallback.
  if (!track.artistId && !track.artists.empty()) track.artistId = track.artists.front().id;
  if (groups.size() > 1) {
    auto& second = groups[1];
    if (track.trackType == TrackType::Song) {
      // The runs are tried in order and the search stops at the first that yields an album.
      for (LinkedText& run : second)
        if ((track.album = album_ref_from_run(std::move(run)))) break;
    } else {
      track.viewCount = parse_large_number(second.front().text, language, out.warnings);
    }
  }
  if (entry.lengthText) track.duration = parse_duration_text(*entry.lengthText);
  track.id = std::move(entry.videoId);
  track.name = std::move(entry.title);
  track.thumbnails = std::move(entry.thumbnail);
  return out;
}

std::vector<MusicTrack> map_queue_items(std::vector<QueueEntry> entries, LanguageCode language,
                                        std::vector<std::string>& warnings) {
  std::vector<MusicTrack> tracks;
  tracks.reserve(entries.size());
  for (QueueEntry& entry : entries) {
    auto* item = std::get_if<QueueMusicItem>(&entry);
    // Entries of another kind are skipped without a warning, so the result can be shorter than the
    // input.
    if (!item) continue;
    auto mapped = map_queue_item(std::move(*item), language);
    tracks.push_back(std::move(mapped.track));
    for (auto& w : mapped.warnings) warnings.push_back(std::move(w));
  }
  return tracks;
}

}  // namespace tubelink
