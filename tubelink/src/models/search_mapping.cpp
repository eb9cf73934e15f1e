/*
 * Maps rows, tiles and continuation items into a ListItemMapper, which gathers items, warnings and
 * a continuation token across calls. map_shelf_items sends each entry through map_list_item, which
 * picks map_list_row or map_tile by type; both use a PageRef to tell tracks from links to pages. A
 * returned string is a warning about an entry that was not mapped, while nullopt covers both
 * success and a silent skip. Groups of text are located first and moved out afterwards.
 */
#include "tubelink/models/search_mapping.h"

#include "tubelink/album_ref.h"
#include "tubelink/dictionary.h"
#include "tubelink/mapped_artists.h"
#include "tubelink/models/page_ref.h"
#include "tubelink/models/queue_mapping.h"
#include "tubelink/text_parse.h"
#include "tubelink/token_stream.h"

namespace tubelink {

namespace {

using Group = std::vector<LinkedText>;

bool is_square(const std::vector<Thumbnail>& thumbnails) {
  // No thumbnail counts as not square, so type_by_thumbnail then answers MusicVideo. 226x226 gives
  // AudioTrack, 400x225 MusicVideo.
  return !thumbnails.empty() && thumbnails.front().width == thumbnails.front().height;
}

MusicVideoType type_by_thumbnail(const std::vector<Thumbnail>& thumbnails) {
  return is_square(thumbnails) ? MusicVideoType::AudioTrack : MusicVideoType::MusicVideo;
}

// The view points into the group's first run, so it has to be used before that run is moved or
// destroyed.
std::string_view first_run_text(const Group& group) {
  return group.empty() ? std::string_view() : std::string_view(group.front().text);
}

void set_artists(MusicTrack& track, Group* group) {
  if (!group) return;
  auto mapped = map_artists(std::move(*group));
  track.artists = std::move(mapped.artists);
  track.byVariousArtists = mapped.byVariousArtists;
}

std::optional<AlbumRef> first_album(Group* group) {
  if (!group) return std::nullopt;
  // Each run tried is given up by move, so the group is not to be read after this.
  for (LinkedText& run : *group)
    if (auto album = album_ref_from_run(std::move(run))) return album;
  return std::nullopt;
}

Group* at(std::vector<Group>& groups, std::size_t i) { return i < groups.size() ? &groups[i] : nullptr; }

// Which parts of a row give the track's artists, album, duration and view count.
struct Sources {
  // Null means that the layout has no such part. The pointers aim into the row's columns or the
  // local groups, so those vectors must not be resized while a Sources is in use.
  Group* artists = nullptr;
  Group* album = nullptr;
  Group* duration = nullptr;
  Group* views = nullptr;
};

// Works in a fixed order: title, target, layout, track. The checks that can reject the row all
// come before the track is added to mapper.items, so a warning never leaves a half-filled track
// behind.
std::optional<std::string> map_list_row(ListItemMapper& mapper, ListMusicItem row) {
  std::optional<std::string> title;
  if (!row.flexColumns.empty()) {
    // A first column without runs gives an empty title, not a missing one; only a row with no
    // columns fails the title check further down.
    title.emplace();
    for (const LinkedText& run : row.flexColumns.front()) *title += run.text;
  }

  std::optional<PageRef> ref;
  if (row.navigationEndpoint) ref = page_ref_from_endpoint(std::move(*row.navigationEndpoint));
  // The first link in the title stands in when the row has no endpoint or its endpoint gives no
  // reference.
  if (!ref && !row.flexColumns.empty() && !row.flexColumns.front().empty()) {
    const LinkedText& first = row.flexColumns.front().front();
    if (first.kind == LinkedText::Kind::VideoLink)
      ref = PageRef{first.target, PageRef::Kind::TrackItem, false, first.musicVideoType};
    else if (first.kind == LinkedText::Kind::BrowseLink)
      ref = page_ref_from_browse(first.target, first.pageKind);
  }

  std::string id;
  MusicVideoType video_type = MusicVideoType::MusicVideo;
  if (ref) {
    switch (ref->kind) {
      case PageRef::Kind::TrackItem:
        id = std::move(ref->id);
        video_type = ref->videoType;
        break;
      case PageRef::Kind::NoItem:
        return std::nullopt;
      case PageRef::Kind::PlaylistItem:
        // These ids are skipped silently, except for podcasts: page_ref_from_browse strips their
        // prefix, so MPSPSE arrives here as SE and must still be mapped.
        if (!ref->podcast && (ref->id == "LM" || ref->id == "SE" || ref->id == "MLCT")) return std::nullopt;
        [[fallthrough]];
      default:
        // Only the presence of a second column is tested; its text is not kept for a page.
        if (row.flexColumns.size() < 2) return ref->id + ": could not get subtitle";
        mapper.items.emplace_back(MappedPage{ref->kind, std::move(ref->id)});
        return std::nullopt;
    }
  } else if (row.playlistItemData) {
    id = std::move(*row.playlistItemData);
    video_type = type_by_thumbnail(row.thumbnail);
  } else if (std::string capture;
             !row.thumbnail.empty() &&
             re2::RE2::PartialMatch(row.thumbnail.front().url, thumbnail_video_id_pattern(), &capture)) {
    // With neither a link nor item data, the video id is taken from the URL of the first
    // thumbnail.
    id = std::move(capture);
    video_type = type_by_thumbnail(row.thumbnail);
  } else if (row.musicItemRendererDisplayPolicy == DisplayPolicy::GreyOut) {
    return std::nullopt;
  } else {
    return "could not determine item type";
  }

  // Page links have returned by now, so from here on the row is a track.
  if (!title) return "track " + id + ": could not get title";
  if (row.badges > 0) return std::nullopt;

  MusicTrack track;
  // Declared outside the branches because the pointers in from still aim into it after they end.
  std::vector<Group> groups;
  Sources from;
  auto& flex = row.flexColumns;
  bool stacked = row.flexColumnDisplayStyle == FlexColumnDisplayStyle::TwoLineStack;
  bool compact = row.itemHeight == ItemHeight::MediumCompact;
  // Outside the two-line style each part has a column of its own, the duration is in the first
  // fixed column, and no view count is read.
  if (!stacked) {
    from.artists = at(flex, 1);
    from.album = at(flex, 2);
    from.duration = at(row.fixedColumns, 0);
  } else if (compact && video_type != MusicVideoType::MusicVideo) {
    from.artists = at(flex, 1);
    from.album = at(flex, 2);
  } else {
    if (flex.size() < 2) return "track " + id + ": could not get subtitle";
    // The second column is consumed here, so the branches below point into groups instead.
    groups = split_text_runs(std::move(flex[1]));
    if (compact) {
      from.artists = at(groups, 0);
      from.views = at(groups, 1);
    } else if (video_type == MusicVideoType::PodcastEpisode) {
      // The last group holds the artists however many there are: the third of three, or the only
      // one.
      from.artists = groups.empty() ? nullptr : &groups.back();
    } else if (video_type == MusicVideoType::AudioTrack) {
      // With four groups the first is passed over: [a, b, c, d] gives artists b, album c, duration
      // d. With three, artists start at a. Where the groups run out, at() gives null and the part
      // stays unset.
      std::size_t skip = groups.size() >= 4 ? 1 : 0;
      from.artists = at(groups, skip);
      from.album = at(groups, skip + 1);
      from.duration = at(groups, skip + 2);
    } else {
      // Unlike audio tracks, two groups also skip the first: [a, b] gives artists b and nothing
      // else. [a, b, c] gives artists a, views b, duration c, and [a, b, c, d] gives artists b,
      // views c, duration d.
      std::size_t skip = groups.size() == 2 || groups.size() >= 4 ? 1 : 0;
      from.artists = at(groups, skip);
      from.views = at(groups, skip + 1);
      from.duration = at(groups, skip + 2);
    }
  }

  if (from.duration) track.duration = parse_duration_text(first_run_text(*from.duration));
  if (from.views) track.viewCount = parse_large_number(first_run_text(*from.views), mapper.language, mapper.warnings);
  track.album = first_album(from.album);
  set_artists(track, from.artists);
  track.artistId = artist_id_from_menu(row.menu);
  if (!track.artistId && !track.artists.empty()) track.artistId = track.artists.front().id;
  if (row.index) track.trackNumber = parse_digits_u16(*row.index);
  track.thumbnails = std::move(row.thumbnail);
  track.name = std::move(*title);
  track.id = std::move(id);
  track.trackType = track_type_of(video_type);
  mapper.items.emplace_back(std::move(track));
  return std::nullopt;
}

// The order of the subtitle groups depends on the video type alone: an episode has its duration
// first and artists second, other tracks have artists first and views second.
std::optional<std::string> map_tile(ListItemMapper& mapper, CoverMusicItem tile) {
  auto groups = split_text_runs(std::move(tile.subtitle));
  auto ref = page_ref_from_endpoint(std::move(tile.navigationEndpoint));
  if (!ref) return "could not determine item type";
  switch (ref->kind) {
    case PageRef::Kind::ChannelItem:
    case PageRef::Kind::NoItem:
      return std::nullopt;
    case PageRef::Kind::AlbumItem:
      // An album without a subtitle is still mapped through the fallthrough. The id is read here
      // before the next case moves it away.
      if (groups.empty()) mapper.warnings.push_back("could not parse subtitle of album " + ref->id);
      [[fallthrough]];
    case PageRef::Kind::ArtistItem:
    case PageRef::Kind::PlaylistItem:
      mapper.items.emplace_back(MappedPage{ref->kind, std::move(ref->id)});
      return std::nullopt;
    case PageRef::Kind::TrackItem:
      break;
  }
  MusicTrack track;
  track.id = std::move(ref->id);
  track.trackType = track_type_of(ref->videoType);
  track.name = std::move(tile.title);
  track.thumbnails = std::move(tile.thumbnailRenderer);
  if (ref->videoType == MusicVideoType::PodcastEpisode) {
    set_artists(track, at(groups, 1));
    if (!groups.empty()) {
      std::string text(first_run_text(groups[0]));
      track.duration = parse_spoken_duration(text, mapper.language);
      // A duration that cannot be parsed does not cost the track; it stays unset and the text is
      // quoted in the warning.
      if (!track.duration) mapper.warnings.push_back("could not parse video duration `" + text + "`");
    }
  } else {
    if (Group* views = at(groups, 1))
      track.viewCount = parse_large_number(first_run_text(*views), mapper.language, mapper.warnings);
    set_artists(track, at(groups, 0));
  }
  if (!track.artists.empty()) track.artistId = track.artists.front().id;
  mapper.items.emplace_back(std::move(track));
  return std::nullopt;
}

}  // namespace

// The two negative answers differ: after nullopt map_list_row goes on looking for other clues,
// while a NoItem reference makes both mappers skip the entry.
std::optional<PageRef> page_ref_from_endpoint(NavigationEndpoint endpoint) {
  if (auto* watch = std::get_if<WatchEndpoint>(&endpoint)) {
    const auto& playlist = watch->playlistId;
    // A playlist id such as RDQMabc turns the watch link into NoItem; with another id, or none,
    // the link is a track.
    if (playlist && playlist->size() > 3 && playlist->starts_with("RDQM"))
      return PageRef{std::move(watch->videoId), PageRef::Kind::NoItem, false, watch->musicVideoType};
    return PageRef{std::move(watch->videoId), PageRef::Kind::TrackItem, false, watch->musicVideoType};
  }
  if (auto* browse = std::get_if<BrowseEndpoint>(&endpoint)) {
    // A missing page kind leaves the target undecided, whereas PageKind::Unknown gives a NoItem
    // reference.
    if (!browse->pageKind) return std::nullopt;
    return page_ref_from_browse(std::move(browse->browseId), *browse->pageKind);
  }
  if (auto* playlist = std::get_if<WatchPlaylistEndpoint>(&endpoint))
    return PageRef{std::move(playlist->playlistId), PageRef::Kind::PlaylistItem, false, MusicVideoType::MusicVideo};
  if (std::holds_alternative<CreatePlaylistEndpoint>(endpoint)) return PageRef{};
  return std::nullopt;
}

PageRef page_ref_from_browse(std::string id, PageKind kind) {
  PageRef ref{std::move(id), PageRef::Kind::NoItem, false, MusicVideoType::MusicVideo};
  switch (kind) {
    case PageKind::ArtistPage:
      ref.kind = PageRef::Kind::ArtistItem;
      break;
    case PageKind::AlbumPage:
      ref.kind = PageRef::Kind::AlbumItem;
      break;
    case PageKind::ChannelPage:
      ref.kind = PageRef::Kind::ChannelItem;
      break;
    case PageKind::PlaylistPage:
      ref.kind = PageRef::Kind::PlaylistItem;
      break;
    case PageKind::PodcastShowPage:
      ref.kind = PageRef::Kind::PlaylistItem;
      // Once the prefix is stripped the id no longer tells a show from a playlist, so this flag
      // has to carry the difference.
      ref.podcast = true;
      ref.id = strip_id_prefix(ref.id, "MPSP");
      break;
    case PageKind::NonMusicAudioTrackPage:
      ref.kind = PageRef::Kind::TrackItem;
      ref.videoType = MusicVideoType::PodcastEpisode;
      // MPED and an 11-character video id make 15; an id of another length is kept whole.
      if (ref.id.size() == 15) ref.id = strip_id_prefix(ref.id, "MPED");
      break;
    case PageKind::Unknown:
      break;
  }
  return ref;
}

void map_shelf_items(ListItemMapper& mapper, ItemList<MusicResponseItem> shelf) {
  // Read warnings go in first, so they precede the mapping warnings of the same shelf.
  for (auto& w : shelf.warnings) mapper.warnings.push_back(std::move(w));
  for (auto& item : shelf.items)
    if (auto warning = map_list_item(mapper, std::move(item))) mapper.warnings.push_back(std::move(*warning));
}

std::optional<std::string> map_list_item(ListItemMapper& mapper, MusicResponseItem item) {
  if (auto* row = std::get_if<ListMusicItem>(&item)) return map_list_row(mapper, std::move(*row));
  if (auto* tile = std::get_if<CoverMusicItem>(&item)) return map_tile(mapper, std::move(*tile));
  if (auto* more = std::get_if<ContinuationItem>(&item)) {
    // The first token found is kept; later continuation items are looked at only while none is
    // set.
    if (!mapper.continuation) mapper.continuation = continuation_token(std::move(more->continuationEndpoint));
  }
  return std::nullopt;
}

// Works in two passes. The first cuts the text into pairs of number and words: "1 hour, 5 minutes"
// becomes "1" with " hour " and "5" with " minutes". The second turns each pair into seconds and
// adds them up, here 3600 + 300 = 3900.
std::optional<std::uint32_t> parse_spoken_duration(std::string_view text, LanguageCode language) {
  struct Pair {
    std::string number;
    std::string words;
  };
  std::vector<Pair> pairs;
  // Stays true once the first pair exists, which keeps back() from being called on an empty
  // vector.
  bool open = false;
  for (std::size_t i = 0; i < text.size();) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    // The first byte gives the length of a UTF-8 character: 0x41 one byte, 0xC3 two, 0xE3 three,
    // 0xF0 four. The next line shortens a character cut off by the end of the text, so i never
    // passes the end.
    std::size_t len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    len = std::min(len, text.size() - i);
    if (c >= '0' && c <= '9') {
      // A digit after words starts a new pair. Dots and commas are passed over without closing the
      // number, so "1,234" reads as 1234.
      if (!open || !pairs.back().words.empty()) pairs.emplace_back();
      open = true;
      pairs.back().number += static_cast<char>(c);
    } else if (c != '.' && c != ',') {
      // Words ahead of any digit open a pair without a number, which the second pass counts as 1.
      if (!open) pairs.emplace_back();
      open = true;
      pairs.back().words += text.substr(i, len);
    }
    i += len;
  }
  // Reached by an empty text or one of dots and commas only.
  if (pairs.empty()) return std::nullopt;

  const auto& units = language_dictionary(language).time_unit_words;
  std::uint32_t total = 0;
  for (Pair& pair : pairs) {
    std::uint32_t number = 1;
    if (!pair.number.empty()) {
      auto parsed = parse_digits_u64(pair.number);
      // Checked before the cast, which would otherwise keep just the low 32 bits of a larger
      // number.
      if (!parsed || *parsed > UINT32_MAX) return std::nullopt;
      number = static_cast<std::uint32_t>(*parsed);
    }
    std::string words = to_lower_unicode(pair.words);
    auto tokens = split_into_tokens(words, language);
    bool first = true;
    // The number applies only to the first unit of its pair; further units count by their own
    // factor. Number 2 with units of 3600 and 60 seconds, both of factor 1, gives 7200 + 60 =
    // 7260.
    while (auto unit = next_time_unit(tokens, units)) {
      // A sum past 32 bits is no duration: fail rather than wrap around.
      std::uint64_t length = std::uint64_t{time_unit_seconds(unit->first)} * unit->second * (first ? number : 1);
      if (length > UINT32_MAX || total + length > UINT32_MAX) return std::nullopt;
      total += static_cast<std::uint32_t>(length);
      first = false;
    }
    // No unit was found in this pair, so the whole text fails instead of giving a partial sum.
    if (first) return std::nullopt;
  }
  return total;
}

}  // namespace tubelink
