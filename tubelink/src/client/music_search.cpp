/*
 * Searches YouTube Music for tracks and maps the answer to a list with an optional continuation
 * token and corrected query. music_search_tracks sends the request, and its mapper reads the tabs
 * and passes them to map_music_search. One ListItemMapper collects items, warnings and a
 * continuation from all sections, so the order of calls on it is the order of the results. The
 * items are filtered down to tracks at the end.
 */
#include "tubelink/music_search.h"

#include "common/json_write.h"
#include "tubelink/album_ref.h"
#include "tubelink/mapped_artists.h"
#include "tubelink/models/search_mapping.h"
#include "tubelink/request.h"
#include "tubelink/text_parse.h"

namespace tubelink {

namespace {

using Group = std::vector<LinkedText>;

// A missing group yields an empty view, but an existing group must hold at least one run because
// front() is called on it. The view points into `groups`, so it must be used before that group is
// moved from.
std::string_view first_run_text(const std::vector<Group>& groups, std::size_t i) {
  return i < groups.size() ? std::string_view(groups[i].front().text) : std::string_view();
}

// Moves the group's runs away, so nothing may read group i afterwards. A missing group leaves the
// track's artists as they were.
void set_artists(MusicTrack& track, std::vector<Group>& groups, std::size_t i) {
  if (i >= groups.size()) return;
  auto mapped = map_artists(std::move(groups[i]));
  track.artists = std::move(mapped.artists);
  track.byVariousArtists = mapped.byVariousArtists;
}

// The card shelf's own top result, appended before the card's items.
void map_top_result(ListItemMapper& mapper, MusicCardShelf& card) {
  auto groups = split_text_runs(std::move(card.subtitle));
  // The code below reads no index above 3, so further groups are dropped.
  if (groups.size() > 4) groups.resize(4);
  auto ref = page_ref_from_endpoint(std::move(card.onTap));
  if (!ref) {
    mapper.warnings.push_back("could not determine item type");
    return;
  }
  // Only a TrackItem goes on to become a search item; other kinds return without adding one.
  switch (ref->kind) {
    case PageRef::Kind::ArtistItem:
      if (groups.size() > 1) (void)parse_large_number(first_run_text(groups, 1), mapper.language, mapper.warnings);
      return;
    case PageRef::Kind::TrackItem:
      break;
    default:
      return;
  }
  MusicTrack track;
  track.id = std::move(ref->id);
  track.name = std::move(card.title);
  track.thumbnails = std::move(card.thumbnail);
  track.trackType = track_type_of(ref->videoType);
  // The place of a field in the subtitle depends on the video type. Episodes take their artists
  // from group 2. Other tracks take artists from group 1, views or album from group 2 and the
  // duration from group 3, so groups like "Song", "Artist", "Album", "3:45" give the duration
  // 3:45.
  if (ref->videoType == MusicVideoType::PodcastEpisode) {
    set_artists(track, groups, 2);
  } else {
    if (groups.size() > 3) track.duration = parse_duration_text(first_run_text(groups, 3));
    if (ref->videoType == MusicVideoType::MusicVideo) {
      if (groups.size() > 2)
        track.viewCount = parse_large_number(first_run_text(groups, 2), mapper.language, mapper.warnings);
    } else if (groups.size() > 2) {
      // Runs are tried in order and the first one that yields an album ends the search; the track
      // has no album if none does.
      for (LinkedText& run : groups[2])
        if ((track.album = album_ref_from_run(std::move(run)))) break;
    }
    set_artists(track, groups, 1);
  }
  if (!track.artists.empty()) track.artistId = track.artists.front().id;
  mapper.items.emplace_back(std::move(track));
}

}  // namespace

tl::expected<Mapped<TrackSearchResult>, ExtractionFailure> map_music_search(std::vector<SearchTab> tabs,
                                                                            LanguageCode language) {
  // Needed before front() below, which is undefined on an empty vector. Only the first tab is
  // mapped.
  if (tabs.empty()) return tl::unexpected(ExtractionFailure::invalid_data("no tab"));
  ListItemMapper mapper;
  mapper.language = language;
  Mapped<TrackSearchResult> out;
  for (ItemSection& section : tabs.front()) {
    if (auto* shelf = std::get_if<MusicShelf>(&section)) {
      map_shelf_items(mapper, std::move(shelf->contents));
      if (!shelf->continuations.empty()) out.value.continuationToken = std::move(shelf->continuations.front());
    } else if (auto* card = std::get_if<MusicCardShelf>(&section)) {
      // The card's top result goes in before its other items, so it keeps its place ahead of them.
      // It moves the title, subtitle, thumbnail and tap target out of the card but leaves the
      // contents for the next call.
      map_top_result(mapper, *card);
      map_shelf_items(mapper, std::move(card->contents));
    } else if (auto* corrected = std::get_if<ItemSectionRenderer>(&section)) {
      if (!corrected->correctedQueries.empty())
        out.value.correctedQuery = std::move(corrected->correctedQueries.front());
    }
  }
  // A token found on a shelf wins over the one the item mapper collected, which is only a
  // fallback. Among several shelves the last one with a continuation wins.
  if (!out.value.continuationToken) out.value.continuationToken = std::move(mapper.continuation);
  for (MappedItem& item : mapper.items)
    if (auto* track = std::get_if<MusicTrack>(&item)) out.value.items.push_back(std::move(*track));
  out.warnings = std::move(mapper.warnings);
  return out;
}

tl::expected<TrackSearchResult, TubeLinkError> music_search_tracks(const TubeLinkQuery& query, std::string_view text) {
  Operation op;
  op.name = "music_search_tracks";
  op.id = std::string(text);
  op.endpoint = "search";
  op.kind = ClientKind::DesktopMusic;
  // The search text is captured as a view and must outlive the request; op.id holds its own copy.
  op.write_body = [text](std::string& body) {
    morvanta::json::write_key(body, "query");
    morvanta::json::write_string(body, text);
    morvanta::json::write_key(body, "params");
    morvanta::json::write_string(body, kSearchFilters[0]);
  };
  return execute_request<TrackSearchResult>(
      query, op,
      [](const morvanta::json::Value& root,
         const MapContext& ctx) -> tl::expected<Mapped<TrackSearchResult>, ExtractionFailure> {
        auto tabs = read_music_search_root(root);
        if (!tabs) return tl::unexpected(ExtractionFailure::invalid_data(std::move(tabs.error())));
        auto mapped = map_music_search(std::move(*tabs), ctx.language);
        // The visitor data used for the request is copied into a successful result, so the result
        // does not depend on the context's lifetime.
        if (mapped && !ctx.visitorData.empty()) mapped->value.visitorData = std::string(ctx.visitorData);
        return mapped;
      });
}

}  // namespace tubelink
