/*
 * Reads navigation endpoints and the texts that carry them. An endpoint is matched against its
 * alternatives in a fixed order, and a failed attempt falls through to the next. Rich text keeps
 * one LinkedText per run and folds the run's endpoint into it as a video, browse or URL link,
 * whereas read_text drops links and joins everything into one string. Page kinds and music video
 * types are read without errors, with unfamiliar names mapped to a fallback.
 */
#include "tubelink/models/browse_endpoint.h"
#include "tubelink/models/linked_text.h"
#include "tubelink/models/music_video_type.h"
#include "tubelink/models/navigation_endpoint.h"
#include "tubelink/models/page_kind.h"

#include "models/record_reader.h"

namespace tubelink {

using namespace models;

namespace {

// The sole error for an endpoint that matches nothing; the reasons of the single attempts are not
// reported.
constexpr std::string_view kNoEndpoint = "data did not match any variant of untagged enum NavigationEndpoint";
constexpr std::string_view kNoText = "data did not match any variant of untagged enum Text";

// Calls as_object without a check, so v must already be known to be an object. An empty b means no
// second name, and the emptiness test keeps it from matching a JSON key that is itself empty.
bool has_key(const json::Value& v, std::string_view a, std::string_view b = {}) {
  for (const auto& [k, value] : v.as_object())
    if (k == a || (!b.empty() && k == b)) return true;
  return false;
}

// The value under a lenient enumeration key; the key missing gives the fallback.
template <class T, class Reader>
Read<T> lenient_enum(const json::Value* v, Reader read, T fallback) {
  // The reader returns a plain value, not a Read, so nothing under the key can turn into an error
  // here.
  return v ? read(*v) : fallback;
}

// A config without the type key counts as an ordinary music video.
Read<MusicVideoType> read_watch_config(const json::Value& v) {
  static constexpr std::array<Key, 1> keys{{{"musicVideoType"}}};
  auto r = Record<1>::open(v, "WatchEndpointConfig", keys);
  if (!r) return tl::unexpected(std::move(r.error()));
  return lenient_enum(r->get(0), read_music_video_type, MusicVideoType::MusicVideo);
}

Read<MusicVideoType> read_watch_config_wrap(const json::Value& v) {
  static constexpr std::array<Key, 1> keys{{{"watchEndpointMusicConfig"}}};
  return read_single_field(v, "WatchEndpointConfigWrap", keys, read_watch_config);
}

// Only the video id is required. With {"videoId":"abc"} the playlist stays empty, the start time
// is 0 and the type is MusicVideo.
Read<WatchEndpoint> read_watch_endpoint(const json::Value& v) {
  static constexpr std::array<Key, 4> keys{
      {{"videoId"}, {"playlistId"}, {"startTimeSeconds"}, {"watchEndpointMusicSupportedConfigs"}}};
  auto r = Record<4>::open(v, "WatchEndpoint", keys);
  if (!r) return tl::unexpected(std::move(r.error()));
  WatchEndpoint out;
  auto id = r->required(0, json::read_string);
  if (!id) return tl::unexpected(std::move(id.error()));
  out.videoId = std::move(*id);
  auto playlist = r->optional(1, json::read_string);
  if (!playlist) return tl::unexpected(std::move(playlist.error()));
  out.playlistId = std::move(*playlist);
  auto start = r->defaulted(2, json::read_u32, 0u);
  if (!start) return tl::unexpected(std::move(start.error()));
  out.startTimeSeconds = *start;
  // Same fallback as inside read_watch_config, so a missing config and a config without a type
  // give the same result.
  auto type = r->defaulted(3, read_watch_config_wrap, MusicVideoType::MusicVideo);
  if (!type) return tl::unexpected(std::move(type.error()));
  out.musicVideoType = *type;
  return out;
}

// Serves two records that differ in name and key, so the key array is built per call. A missing
// key gives PageKind::Unknown, which is a value and not an empty optional.
Read<PageKind> read_page_kind_record(const json::Value& v, std::string_view record, std::string_view key) {
  std::array<Key, 1> keys{{{key}}};
  auto r = Record<1>::open(v, record, keys);
  if (!r) return tl::unexpected(std::move(r.error()));
  return lenient_enum(r->get(0), read_page_kind, PageKind::Unknown);
}

// {"browseEndpointContextMusicConfig":{"pageType":"MUSIC_PAGE_TYPE_ALBUM"}} gives AlbumPage.
Read<PageKind> read_browse_config(const json::Value& v) {
  static constexpr std::array<Key, 1> keys{{{"browseEndpointContextMusicConfig"}}};
  return read_single_field(v, "BrowseEndpointConfig", keys, [](const json::Value& inner) {
    return read_page_kind_record(inner, "BrowseEndpointMusicConfig", "pageType");
  });
}

// Finds the page kind in the web metadata, one level below the command; it ends in the same name
// table as the music page type.
Read<PageKind> read_command_metadata(const json::Value& v) {
  static constexpr std::array<Key, 1> keys{{{"webCommandMetadata"}}};
  return read_single_field(v, "CommandMetadata", keys, [](const json::Value& inner) {
    return read_page_kind_record(inner, "WebCommandMetadata", "webPageType");
  });
}

// Opens the one-key object around an endpoint and converts the inner result to T. Callers whose
// endpoint has a single name pass an empty alias.
template <class T, class Reader>
Read<T> read_wrapped(const json::Value& v, std::string_view record, std::string_view key, std::string_view alias,
                     Reader read) {
  std::array<Key, 1> keys{{{key, alias}}};
  auto r = Record<1>::open(v, record, keys);
  if (!r) return tl::unexpected(std::move(r.error()));
  auto inner = r->required(0, read);
  if (!inner) return tl::unexpected(std::move(inner.error()));
  return T(std::move(*inner));
}

// Needs the whole endpoint object, because commandMetadata is a sibling of browseEndpoint and not
// part of it.
Read<BrowseEndpoint> read_browse_alternative(const json::Value& v) {
  static constexpr std::array<Key, 2> keys{{{"browseEndpoint"}, {"commandMetadata"}}};
  auto r = Record<2>::open(v, "Browse", keys);
  if (!r) return tl::unexpected(std::move(r.error()));
  auto browse = r->required(0, read_browse_endpoint);
  if (!browse) return tl::unexpected(std::move(browse.error()));
  // Lenient, so unreadable metadata costs the web page kind but not the browse endpoint itself.
  browse->webPageKind = r->lenient(1, read_command_metadata);
  return browse;
}

Read<UrlEndpoint> read_url_endpoint(const json::Value& v) {
  static constexpr std::array<Key, 1> keys{{{"url"}}};
  auto r = Record<1>::open(v, "UrlEndpoint", keys);
  if (!r) return tl::unexpected(std::move(r.error()));
  auto url = r->required(0, json::read_string);
  if (!url) return tl::unexpected(std::move(url.error()));
  return UrlEndpoint{std::move(*url)};
}

Read<WatchPlaylistEndpoint> read_watch_playlist_endpoint(const json::Value& v) {
  static constexpr std::array<Key, 1> keys{{{"playlistId"}}};
  auto r = Record<1>::open(v, "WatchPlaylistEndpoint", keys);
  if (!r) return tl::unexpected(std::move(r.error()));
  auto id = r->required(0, json::read_string);
  if (!id) return tl::unexpected(std::move(id.error()));
  return WatchPlaylistEndpoint{std::move(*id)};
}

// An object passes whatever it contains, and so does an empty array; [1], a string or a number is
// rejected.
Read<CreatePlaylistEndpoint> read_empty(const json::Value& v) {
  if (v.is_object() || (v.is_array() && v.as_array().empty())) return CreatePlaylistEndpoint{};
  return tl::unexpected(json::invalid_type(v, "struct Empty"));
}

// On failure out is left untouched, so the caller can go on to the next alternative with it. The
// attempt is an argument and is fully evaluated before this runs, which is why callers put their
// key test to the left of &&.
template <class T>
bool try_alternative(Read<T> attempt, std::optional<NavigationEndpoint>& out) {
  if (!attempt) return false;
  out.emplace(std::move(*attempt));
  return true;
}

// Starts from plain text and adds link data when the endpoint is one it can express. A
// create-playlist endpoint matches no branch and leaves the text plain.
LinkedText linked_text(std::string text, std::optional<NavigationEndpoint> endpoint) {
  if (!endpoint) return LinkedText::plain(std::move(text));
  LinkedText out = LinkedText::plain(std::move(text));
  if (auto* watch = std::get_if<WatchEndpoint>(&*endpoint)) {
    out.kind = LinkedText::Kind::VideoLink;
    out.target = std::move(watch->videoId);
    out.musicVideoType = watch->musicVideoType;
    out.startTimeSeconds = watch->startTimeSeconds;
  } else if (auto* browse = std::get_if<BrowseEndpoint>(&*endpoint)) {
    // The kind from the endpoint's own config wins over the one from the web metadata, even when
    // it is Unknown, since only an empty optional falls through. With neither present the run
    // stays plain text.
    auto kind = browse->pageKind ? browse->pageKind : browse->webPageKind;
    if (kind) {
      out.kind = LinkedText::Kind::BrowseLink;
      out.target = std::move(browse->browseId);
      out.pageKind = *kind;
    }
  } else if (auto* url = std::get_if<UrlEndpoint>(&*endpoint)) {
    out.kind = LinkedText::Kind::UrlLink;
    out.target = std::move(url->url);
  } else if (auto* playlist = std::get_if<WatchPlaylistEndpoint>(&*endpoint)) {
    // A playlist to watch is turned into a link to the playlist page, with the playlist id as its
    // target.
    out.kind = LinkedText::Kind::BrowseLink;
    out.target = std::move(playlist->playlistId);
    out.pageKind = PageKind::PlaylistPage;
  }
  return out;
}

Read<LinkedText> read_rich_text_run(const json::Value& v) {
  static constexpr std::array<Key, 5> keys{{{"text"}, {"navigationEndpoint"}, {"bold"}, {"italic"}, {"strikethrough"}}};
  auto r = Record<5>::open(v, "RichTextRun", keys);
  if (!r) return tl::unexpected(std::move(r.error()));
  auto text = r->required(0, json::read_string);
  if (!text) return tl::unexpected(std::move(text.error()));
  // An endpoint that cannot be read turns the run into plain text instead of rejecting it.
  auto endpoint = r->lenient(1, read_navigation_endpoint);
  // Checks keys 2 to 4 (bold, italic, strikethrough) for their type and drops the values: a flag
  // that is not a boolean rejects the run, and formatting is not kept in the LinkedText.
  for (std::size_t flag = 2; flag < 5; ++flag) {
    auto b = r->defaulted(flag, json::read_bool, false);
    if (!b) return tl::unexpected(std::move(b.error()));
  }
  return linked_text(std::move(*text), std::move(endpoint));
}

Read<NavigationEndpoint> read_button_renderer(const json::Value& v) {
  static constexpr std::array<Key, 1> keys{{{"navigationEndpoint"}}};
  return read_single_field(v, "ButtonRenderer", keys, read_navigation_endpoint);
}

// Yields the endpoint of a navigation entry and an error for an object of another kind. Input that
// is not an object skips the key test and goes to the full reader.
Read<NavigationEndpoint> read_menu_entry(const json::Value& v) {
  static constexpr std::array<Key, 1> keys{{{"menuNavigationItemRenderer"}}};
  // Most entries are of other kinds (toggles, services): a key test settles them.
  if (v.is_object() && !v.find("menuNavigationItemRenderer")) return tl::unexpected(json::missing_field(keys[0].name));
  return read_single_field(v, "MusicItemMenuEntry", keys, read_button_renderer);
}

// Three names for the same string, so {"simpleText":"3:45"} and {"content":"3:45"} both give
// "3:45".
Read<std::string> read_simple_text(const json::Value& v) {
  static constexpr std::array<Key, 1> keys{{{"text", "simpleText", "content"}}};
  return read_single_field(v, "Simple", keys, json::read_string);
}

// Joins the runs with no separator: [{"text":"Song"},{"text":" - "},{"text":"Live"}] gives "Song -
// Live". An empty array gives an empty string, and one unreadable run fails the whole text.
Read<std::string> read_runs_text(const json::Value& v) {
  static constexpr std::array<Key, 1> keys{{{"runs"}}};
  auto r = Record<1>::open(v, "Multiple", keys);
  if (!r) return tl::unexpected(std::move(r.error()));
  const json::Value* runs = r->get(0);
  // A missing key is an error here, unlike in read_rich_text; read_text relies on this to tell
  // that the value is not a run list.
  if (!runs) return tl::unexpected(json::missing_field("runs"));
  if (!runs->is_array()) return tl::unexpected(json::invalid_type(*runs, "a sequence"));
  std::string out;
  for (const json::Value& run : runs->as_array()) {
    // Calls back into read_text, so a run may be a bare string or hold runs of its own, and nested
    // input is followed recursively.
    auto text = read_text(run);
    if (!text) return tl::unexpected(std::move(text.error()));
    out += *text;
  }
  return out;
}

}  // namespace

// Has no error result: a value that is not a string or a name not listed gives Unknown. Music and
// web names share one table, and the audiobook names are folded into the artist and album pages.
PageKind read_page_kind(const json::Value& v) {
  if (!v.is_string()) return PageKind::Unknown;
  const std::string& s = v.as_string();
  if (s == "MUSIC_PAGE_TYPE_ARTIST" || s == "MUSIC_PAGE_TYPE_AUDIOBOOK_ARTIST") return PageKind::ArtistPage;
  if (s == "MUSIC_PAGE_TYPE_ALBUM" || s == "MUSIC_PAGE_TYPE_AUDIOBOOK") return PageKind::AlbumPage;
  if (s == "MUSIC_PAGE_TYPE_USER_CHANNEL" || s == "WEB_PAGE_TYPE_CHANNEL") return PageKind::ChannelPage;
  if (s == "MUSIC_PAGE_TYPE_PLAYLIST" || s == "WEB_PAGE_TYPE_PLAYLIST") return PageKind::PlaylistPage;
  if (s == "MUSIC_PAGE_TYPE_PODCAST_SHOW_DETAIL_PAGE") return PageKind::PodcastShowPage;
  if (s == "MUSIC_PAGE_TYPE_NON_MUSIC_AUDIO_TRACK_PAGE") return PageKind::NonMusicAudioTrackPage;
  return PageKind::Unknown;
}

// Falls back to MusicVideo, which therefore covers ordinary videos as well as missing, unfamiliar
// and non-string types.
MusicVideoType read_music_video_type(const json::Value& v) {
  if (!v.is_string()) return MusicVideoType::MusicVideo;
  const std::string& s = v.as_string();
  if (s == "MUSIC_VIDEO_TYPE_ATV") return MusicVideoType::AudioTrack;
  if (s == "MUSIC_VIDEO_TYPE_PODCAST_EPISODE") return MusicVideoType::PodcastEpisode;
  return MusicVideoType::MusicVideo;
}

// Only browseId is required, and params defaults to an empty string.
Read<BrowseEndpoint> read_browse_endpoint(const json::Value& v) {
  static constexpr std::array<Key, 3> keys{{{"browseId"}, {"params"}, {"browseEndpointContextSupportedConfigs"}}};
  auto r = Record<3>::open(v, "BEp", keys);
  if (!r) return tl::unexpected(std::move(r.error()));
  BrowseEndpoint out;
  auto id = r->required(0, json::read_string);
  if (!id) return tl::unexpected(std::move(id.error()));
  out.browseId = std::move(*id);
  auto params = r->defaulted(1, json::read_string, std::string());
  if (!params) return tl::unexpected(std::move(params.error()));
  out.params = std::move(*params);
  // An absent config leaves the page kind empty, while a config with an unfamiliar page type sets
  // it to Unknown. linked_text depends on the difference: only the empty case lets the web page
  // kind take over.
  auto kind = r->optional(2, read_browse_config);
  if (!kind) return tl::unexpected(std::move(kind.error()));
  out.pageKind = *kind;
  return out;
}

// The first alternative that reads successfully wins, so the order matters: an object with both a
// watch and a browse endpoint gives the watch endpoint, and the browse endpoint is used only if
// the watch one cannot be read.
Read<NavigationEndpoint> read_navigation_endpoint(const json::Value& v) {
  if (!v.is_object()) return tl::unexpected(std::string(kNoEndpoint));
  // A key test before each attempt keeps the usual endpoint free of failed attempts.
  std::optional<NavigationEndpoint> out;
  if (has_key(v, "watchEndpoint", "reelWatchEndpoint") &&
      try_alternative(
          read_wrapped<WatchEndpoint>(v, "Watch", "watchEndpoint", "reelWatchEndpoint", read_watch_endpoint), out))
    return std::move(*out);
  // Passes v itself and not the value under the key, so that the page metadata next to the
  // endpoint is seen too.
  if (has_key(v, "browseEndpoint") && try_alternative(read_browse_alternative(v), out)) return std::move(*out);
  if (has_key(v, "urlEndpoint") &&
      try_alternative(read_wrapped<UrlEndpoint>(v, "Url", "urlEndpoint", {}, read_url_endpoint), out))
    return std::move(*out);
  if (has_key(v, "watchPlaylistEndpoint") &&
      try_alternative(read_wrapped<WatchPlaylistEndpoint>(v, "WatchPlaylist", "watchPlaylistEndpoint", {},
                                                          read_watch_playlist_endpoint),
                      out))
    return std::move(*out);
  if (has_key(v, "createPlaylistEndpoint") &&
      try_alternative(
          read_wrapped<CreatePlaylistEndpoint>(v, "CreatePlaylist", "createPlaylistEndpoint", {}, read_empty), out))
    return std::move(*out);
  // Reached both when no known key is present and when every attempted alternative failed.
  return tl::unexpected(std::string(kNoEndpoint));
}

// The menu comes out as a list of endpoints only; labels and icons of the entries are not kept.
Read<std::vector<NavigationEndpoint>> read_music_item_menu(const json::Value& v) {
  static constexpr std::array<Key, 1> keys{{{"menuRenderer"}}};
  return read_single_field(v, "MusicItemMenu", keys,
                           [](const json::Value& list) { return read_contents_list(list, read_menu_entry); });
}

// Keeps one LinkedText per run, links included. A missing "runs" key gives an empty list, not an
// error.
Read<std::vector<LinkedText>> read_rich_text(const json::Value& v) {
  static constexpr std::array<Key, 1> keys{{{"runs"}}};
  auto r = Record<1>::open(v, "RichTextInternal", keys);
  if (!r) return tl::unexpected(std::move(r.error()));
  return r->defaulted(
      0, [](const json::Value& runs) { return json::read_array(runs, read_rich_text_run); }, std::vector<LinkedText>{});
}

// Accepts a bare string, a simple text object or a run list and gives plain text:
// {"runs":[{"text":"A"},{"text":"B"}]} becomes "AB". An object with both forms yields the simple
// one, and the runs serve only if that fails.
Read<std::string> read_text(const json::Value& v) {
  if (v.is_string()) return v.as_string();
  if (v.is_object() || v.is_array()) {
    // True for an array, which has no keys to test and so goes to both readers in turn. It also
    // stands first in each condition below, which keeps has_key from being called on something
    // that is not an object.
    bool any = v.is_array();
    if (any || has_key(v, "simpleText", "text") || has_key(v, "content"))
      if (auto simple = read_simple_text(v)) return simple;
    if (any || has_key(v, "runs"))
      if (auto runs = read_runs_text(v)) return runs;
  }
  return tl::unexpected(std::string(kNoText));
}

}  // namespace tubelink
