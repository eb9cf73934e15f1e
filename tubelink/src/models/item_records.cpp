/*
 * Reads the items of music lists and grids from JSON: rows, covers, messages and continuations,
 * with the thumbnails they share. The entry point looks at the single key of an item, picks the
 * reader for that renderer and wraps the result in a MusicResponseItem. Each record is opened with
 * a fixed key array and its fields are then taken by position in that array. Whether a field is
 * required, defaulted, optional or lenient decides if a problem in it rejects the whole item.
 */
#include "tubelink/models/cover_music_item.h"
#include "tubelink/models/list_music_item.h"
#include "tubelink/models/music_response_item.h"
#include "tubelink/models/thumbnail.h"

#include "models/record_reader.h"

namespace tubelink {

using namespace models;

namespace {

// Knows one name per enumeration: that string gives the named value and a different string gives
// Unknown. A value that is not a string is an error, so a changed type is reported while a new
// name is tolerated.
template <class T>
Read<T> read_display_enum(const json::Value& v, std::string_view known, T named) {
  if (!v.is_string()) return tl::unexpected(json::invalid_type(v, "a string"));
  return v.as_string() == known ? named : T::Unknown;
}

// Middle layer of a music thumbnail; a missing "thumbnail" key gives an empty list.
Read<std::vector<Thumbnail>> read_thumbnails_wrap(const json::Value& v) {
  static constexpr std::array<Key, 1> keys{{{"thumbnail"}}};
  auto r = Record<1>::open(v, "ThumbnailsWrap", keys);
  if (!r) return tl::unexpected(std::move(r.error()));
  return r->defaulted(0, read_thumbnails, std::vector<Thumbnail>{});
}

Read<std::vector<LinkedText>> read_music_column_renderer(const json::Value& v) {
  static constexpr std::array<Key, 1> keys{{{"text"}}};
  return read_single_field(v, "MusicColumnRenderer", keys, read_rich_text);
}

// Flexible and fixed columns differ only in the wrapper key, so both names are accepted here and
// one reader serves both lists.
Read<std::vector<LinkedText>> read_music_column(const json::Value& v) {
  static constexpr std::array<Key, 1> keys{
      {{"musicResponsiveListItemFlexColumnRenderer", "musicResponsiveListItemFixedColumnRenderer"}}};
  return read_single_field(v, "MusicColumn", keys, read_music_column_renderer);
}

// The outer vector has one entry per column and the inner one holds the text runs of that column,
// so a column with two runs stays one entry.
Read<std::vector<std::vector<LinkedText>>> read_music_columns(const json::Value& v) {
  return json::read_array(v, read_music_column);
}

Read<std::string> read_playlist_item_data(const json::Value& v) {
  static constexpr std::array<Key, 1> keys{{{"videoId"}}};
  return read_single_field(v, "PlaylistItemData", keys, json::read_string);
}

// Accepts live badges and nothing else; other kinds come back as an unknown variant error. The
// returned true carries no information, since the caller just counts the results.
Read<bool> read_track_badge(const json::Value& v) {
  auto member = single_key(v);
  if (!member) return tl::unexpected(std::move(member.error()));
  if ((*member)->first != "liveBadgeRenderer")
    return tl::unexpected(unknown_variant((*member)->first, {"liveBadgeRenderer"}));
  // The renderer must be an object, but its fields are not looked at.
  if (!(*member)->second.is_object())
    return tl::unexpected(json::invalid_type((*member)->second, "struct LiveBadgeRenderer"));
  return true;
}

// Reduces the badges to a count, so a nonzero result means that at least one live badge was read.
Read<std::size_t> read_badges(const json::Value& v) {
  auto badges = read_lenient_list(v, read_track_badge);
  if (!badges) return tl::unexpected(std::move(badges.error()));
  return badges->size();
}

// Peels off the wrapper around the endpoint; the choice between a single command and a command
// list is left to read_continuation_endpoint.
Read<ContinuationEndpoint> read_continuation_item(const json::Value& v) {
  static constexpr std::array<Key, 1> keys{{{"continuationEndpoint"}}};
  return read_single_field(v, "ContinuationItemRenderer", keys, read_continuation_endpoint);
}

}  // namespace

// All three fields are required, so a thumbnail without a width or height is an error, not an
// entry with zeros.
Read<Thumbnail> read_thumbnail(const json::Value& v) {
  static constexpr std::array<Key, 3> keys{{{"url"}, {"width"}, {"height"}}};
  auto r = Record<3>::open(v, "Thumbnail", keys);
  if (!r) return tl::unexpected(std::move(r.error()));
  Thumbnail out;
  TUBELINK_TAKE(out.url, r->required(0, json::read_string));
  TUBELINK_TAKE(out.width, r->required(1, json::read_u32));
  TUBELINK_TAKE(out.height, r->required(2, json::read_u32));
  return out;
}

// The list may sit under "thumbnails" or "sources"; with neither key the result is empty.
Read<std::vector<Thumbnail>> read_thumbnails(const json::Value& v) {
  static constexpr std::array<Key, 1> keys{{{"thumbnails", "sources"}}};
  auto r = Record<1>::open(v, "Thumbnails", keys);
  if (!r) return tl::unexpected(std::move(r.error()));
  return r->defaulted(
      0, [](const json::Value& list) { return json::read_array(list, read_thumbnail); }, std::vector<Thumbnail>{});
}

// Goes down three layers: {"musicThumbnailRenderer":{"thumbnail":{"thumbnails":[...]}}} ends in
// the inner array. A missing key at any layer gives an empty list, so an item without a picture is
// still read.
Read<std::vector<Thumbnail>> read_music_thumbnail_renderer(const json::Value& v) {
  static constexpr std::array<Key, 1> keys{{{"musicThumbnailRenderer", "croppedSquareThumbnailRenderer"}}};
  auto r = Record<1>::open(v, "MusicThumbnailRenderer", keys);
  if (!r) return tl::unexpected(std::move(r.error()));
  return r->defaulted(0, read_thumbnails_wrap, std::vector<Thumbnail>{});
}

Read<ListMusicItem> read_list_music_item_record(const json::Value& v) {
  // The position in this array is the number passed to the field calls below: "flexColumns" is 2
  // and "badges" is 10. Add new keys at the end, or renumber every call that follows the
  // insertion.
  static constexpr std::array<Key, 11> keys{{{"thumbnail"},
                                             {"playlistItemData"},
                                             {"flexColumns"},
                                             {"fixedColumns"},
                                             {"navigationEndpoint"},
                                             {"flexColumnDisplayStyle"},
                                             {"itemHeight"},
                                             {"musicItemRendererDisplayPolicy"},
                                             {"index"},
                                             {"menu"},
                                             {"badges"}}};
  auto r = Record<11>::open(v, "ListMusicItem", keys);
  if (!r) return tl::unexpected(std::move(r.error()));
  ListMusicItem out;
  TUBELINK_TAKE(out.thumbnail, r->defaulted(0, read_music_thumbnail_renderer, std::vector<Thumbnail>{}));
  // Read leniently, with no error to pass on, so an odd playlistItemData leaves the video id empty
  // and keeps the row.
  out.playlistItemData = r->lenient(1, read_playlist_item_data);
  // The one field a row cannot do without; a missing flexColumns rejects the item.
  TUBELINK_TAKE(out.flexColumns, r->required(2, read_music_columns));
  TUBELINK_TAKE(out.fixedColumns, r->defaulted(3, read_music_columns, std::vector<std::vector<LinkedText>>{}));
  TUBELINK_TAKE(out.navigationEndpoint, r->optional(4, read_navigation_endpoint));
  // Three cases for this and the two display fields below: a missing key or an unfamiliar string
  // gives Unknown, the one known string gives the named value, and a value of another type rejects
  // the row.
  TUBELINK_TAKE(out.flexColumnDisplayStyle,
                r->defaulted(
                    5,
                    [](const json::Value& s) {
                      return read_display_enum(s, "MUSIC_RESPONSIVE_LIST_ITEM_FLEX_COLUMN_DISPLAY_STYLE_TWO_LINE_STACK",
                                               FlexColumnDisplayStyle::TwoLineStack);
                    },
                    FlexColumnDisplayStyle::Unknown));
  TUBELINK_TAKE(out.itemHeight, r->defaulted(
                                    6,
                                    [](const json::Value& s) {
                                      return read_display_enum(s, "MUSIC_RESPONSIVE_LIST_ITEM_HEIGHT_MEDIUM_COMPACT",
                                                               ItemHeight::MediumCompact);
                                    },
                                    ItemHeight::Unknown));
  TUBELINK_TAKE(out.musicItemRendererDisplayPolicy, r->defaulted(
                                                        7,
                                                        [](const json::Value& s) {
                                                          return read_display_enum(
                                                              s, "MUSIC_ITEM_RENDERER_DISPLAY_POLICY_GREY_OUT",
                                                              DisplayPolicy::GreyOut);
                                                        },
                                                        DisplayPolicy::Unknown));
  // Goes through read_text, so a plain string, a simple text object and a list of runs are all
  // accepted.
  TUBELINK_TAKE(out.index, r->optional(8, read_text));
  TUBELINK_TAKE(out.menu, r->optional(9, read_music_item_menu));
  // Stored as a number, not as a list; zero stands both for a missing key and for a list in which
  // no live badge was read.
  TUBELINK_TAKE(out.badges, r->defaulted(10, read_badges, std::size_t{0}));
  return out;
}

// Title and navigation endpoint are required, while a missing subtitle or thumbnail becomes an
// empty list. The fields are gathered in locals and the item is built in one step once none of
// them has failed.
Read<CoverMusicItem> read_cover_music_item(const json::Value& v) {
  static constexpr std::array<Key, 4> keys{{{"title"}, {"subtitle"}, {"thumbnailRenderer"}, {"navigationEndpoint"}}};
  auto r = Record<4>::open(v, "CoverMusicItem", keys);
  if (!r) return tl::unexpected(std::move(r.error()));
  std::string title;
  TUBELINK_TAKE(title, r->required(0, read_text));
  std::vector<LinkedText> subtitle;
  TUBELINK_TAKE(subtitle, r->defaulted(1, read_rich_text, std::vector<LinkedText>{}));
  std::vector<Thumbnail> thumbnails;
  TUBELINK_TAKE(thumbnails, r->defaulted(2, read_music_thumbnail_renderer, std::vector<Thumbnail>{}));
  auto endpoint = r->required(3, read_navigation_endpoint);
  if (!endpoint) return tl::unexpected(std::move(endpoint.error()));
  return CoverMusicItem{std::move(title), std::move(subtitle), std::move(thumbnails), std::move(*endpoint)};
}

// The item kind is the name of its single key, as in {"musicTwoRowItemRenderer":{...}}. An error
// inside the chosen renderer is returned as it is, and no other kind is tried.
Read<MusicResponseItem> read_music_response_item(const json::Value& v) {
  auto member = single_key(v);
  if (!member) return tl::unexpected(std::move(member.error()));
  const auto& [key, value] = **member;
  if (key == "musicResponsiveListItemRenderer") {
    auto item = read_list_music_item_record(value);
    if (!item) return tl::unexpected(std::move(item.error()));
    return MusicResponseItem(std::move(*item));
  }
  if (key == "musicTwoRowItemRenderer") {
    auto item = read_cover_music_item(value);
    if (!item) return tl::unexpected(std::move(item.error()));
    return MusicResponseItem(std::move(*item));
  }
  // The value under this key is not examined, so a message item is recognised by its key alone and
  // its text is not kept.
  if (key == "messageRenderer") return MusicResponseItem(MessageItem{});
  if (key == "continuationItemRenderer") {
    auto endpoint = read_continuation_item(value);
    if (!endpoint) return tl::unexpected(std::move(endpoint.error()));
    return MusicResponseItem(ContinuationItem{std::move(*endpoint)});
  }
  // The names listed here go into the error; keep them in step with the branches above when a kind
  // is added.
  return tl::unexpected(unknown_variant(key, {"musicResponsiveListItemRenderer", "musicTwoRowItemRenderer",
                                              "messageRenderer", "continuationItemRenderer"}));
}

Read<ItemList<MusicResponseItem>> read_list_music_item(const json::Value& v) {
  return read_good_or_error(v, read_music_response_item);
}

}  // namespace tubelink
