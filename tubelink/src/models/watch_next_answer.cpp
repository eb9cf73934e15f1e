/*
 * Turns a music "watch next" JSON answer into a list of tabs, each with an optional play queue and
 * an optional browse target. read_music_details parses the text and hands the tree to
 * read_music_details_root, which walks a fixed chain of wrapper objects down to the tab array.
 * From there each tab is read by its own small reader, and those readers call further ones for
 * panels, queue entries and endpoints. Results travel upwards as Read values, so an error made
 * deep inside can be passed on or absorbed at the level that chooses to.
 */
#include "tubelink/models/watch_next_answer.h"

#include "models/record_reader.h"
#include "tubelink/models/continuation.h"
#include "tubelink/models/linked_text.h"
#include "tubelink/models/navigation_endpoint.h"
#include "tubelink/models/thumbnail.h"

namespace tubelink {

using namespace models;

namespace {

// The numbers given to required, optional and defaulted are positions in keys, so the array and
// the calls below must be reordered together. Only videoId and title are required; the byline and
// thumbnail fall back to empty vectors.
Read<QueueMusicItem> read_queue_music_item(const json::Value& v) {
  static constexpr std::array<Key, 6> keys{
      {{"videoId"}, {"title"}, {"lengthText"}, {"longBylineText"}, {"thumbnail"}, {"menu"}}};
  auto r = Record<6>::open(v, "QueueMusicItem", keys);
  if (!r) return tl::unexpected(std::move(r.error()));
  QueueMusicItem out;
  TUBELINK_TAKE(out.videoId, r->required(0, json::read_string));
  TUBELINK_TAKE(out.title, r->required(1, read_text));
  TUBELINK_TAKE(out.lengthText, r->optional(2, read_text));
  TUBELINK_TAKE(out.longBylineText, r->defaulted(3, read_rich_text, std::vector<LinkedText>{}));
  TUBELINK_TAKE(out.thumbnail, r->defaulted(4, read_thumbnails, std::vector<Thumbnail>{}));
  TUBELINK_TAKE(out.menu, r->optional(5, read_music_item_menu));
  return out;
}

// The entry is told apart by the name of its one key. A name other than playlistPanelVideoRenderer
// gives QueueOther and not an error, while a known name with a malformed body is still reported as
// an error.
Read<QueueEntry> read_queue_entry(const json::Value& v) {
  auto member = single_key(v);
  if (!member) return tl::unexpected(std::move(member.error()));
  if ((*member)->first != "playlistPanelVideoRenderer") return QueueEntry(QueueOther{});
  auto item = read_queue_music_item((*member)->second);
  if (!item) return tl::unexpected(std::move(item.error()));
  return QueueEntry(std::move(*item));
}

Read<PlaylistPanel> read_playlist_panel_renderer(const json::Value& v) {
  static constexpr std::array<Key, 2> keys{{{"contents"}, {"continuations"}}};
  auto r = Record<2>::open(v, "PlaylistPanelRenderer", keys);
  if (!r) return tl::unexpected(std::move(r.error()));
  PlaylistPanel out;
  TUBELINK_TAKE(out.contents,
                r->required(0, [](const json::Value& list) { return read_good_or_error(list, read_queue_entry); }));
  TUBELINK_TAKE(out.continuations, r->defaulted(1, read_continuation_list, std::vector<std::string>{}));
  return out;
}

Read<PlaylistPanel> read_tab_content(const json::Value& v) {
  static constexpr std::array<Key, 1> queue{{{"musicQueueRenderer"}}};
  static constexpr std::array<Key, 1> content{{{"content"}}};
  static constexpr std::array<Key, 1> panel{{{"playlistPanelRenderer"}}};
  return read_single_field(v, "TabContent", queue, [](const json::Value& renderer) {
    return read_single_field(renderer, "ContentRenderer", content, [](const json::Value& p) {
      return read_single_field(p, "PlaylistPanel", panel, read_playlist_panel_renderer);
    });
  });
}

// Matches the string exactly. A page type beyond these two is an error that lists the accepted
// names, so a new kind needs both a branch and an entry in that list.
Read<TabPageKind> read_tab_page_kind(const json::Value& v) {
  if (!v.is_string()) return tl::unexpected(json::invalid_type(v, "variant identifier"));
  const std::string& s = v.as_string();
  if (s == "MUSIC_PAGE_TYPE_TRACK_LYRICS") return TabPageKind::TrackLyrics;
  if (s == "MUSIC_PAGE_TYPE_TRACK_RELATED") return TabPageKind::TrackRelated;
  return tl::unexpected(unknown_variant(s, {"MUSIC_PAGE_TYPE_TRACK_LYRICS", "MUSIC_PAGE_TYPE_TRACK_RELATED"}));
}

// The page kind sits two objects below the second key, so both wrappers are peeled off inside the
// reader for that field. Both fields are required: a target without a known page kind is not
// produced.
Read<TabTarget> read_tab_browse_endpoint(const json::Value& v) {
  static constexpr std::array<Key, 2> keys{{{"browseId"}, {"browseEndpointContextSupportedConfigs"}}};
  static constexpr std::array<Key, 1> configs{{{"browseEndpointContextMusicConfig"}}};
  static constexpr std::array<Key, 1> music{{{"pageType"}}};
  auto r = Record<2>::open(v, "TabBrowseEndpoint", keys);
  if (!r) return tl::unexpected(std::move(r.error()));
  TabTarget out{};
  TUBELINK_TAKE(out.browseId, r->required(0, json::read_string));
  TUBELINK_TAKE(out.pageKind, r->required(1, [](const json::Value& c) {
    return read_single_field(c, "TabBrowseEndpointSupportedConfigs", configs, [](const json::Value& m) {
      return read_single_field(m, "TabBrowseEndpointMusicConfig", music, read_tab_page_kind);
    });
  }));
  return out;
}

// The inner lambda spells out its return type because it returns both tl::unexpected and a
// WatchNextTab, which could not be deduced to one type. It needs no captures, since the key arrays
// are static.
Read<WatchNextTab> read_tab(const json::Value& v) {
  static constexpr std::array<Key, 1> outer{{{"tabRenderer"}}};
  static constexpr std::array<Key, 2> keys{{{"content"}, {"endpoint"}}};
  static constexpr std::array<Key, 1> endpoint{{{"browseEndpoint"}}};
  return read_single_field(v, "Tab", outer, [](const json::Value& renderer) -> Read<WatchNextTab> {
    auto r = Record<2>::open(renderer, "TabRenderer", keys);
    if (!r) return tl::unexpected(std::move(r.error()));
    WatchNextTab out;
    // Assigned directly, not through TUBELINK_TAKE as the target is, so unreadable content does
    // not make the whole tab fail.
    out.queue = r->lenient(0, read_tab_content);
    TUBELINK_TAKE(out.target, r->optional(1, [](const json::Value& e) {
      return read_single_field(e, "TabEndpoint", endpoint, read_tab_browse_endpoint);
    }));
    return out;
  });
}

Read<std::vector<WatchNextTab>> read_tab_list(const json::Value& v) { return read_lenient_list(v, read_tab); }

}  // namespace

// The parsed tree is a local that dies on return, so the tabs handed back must not refer into it.
Read<std::vector<WatchNextTab>> read_music_details(std::string_view text) {
  auto root = json::parse(text);
  if (!root) return tl::unexpected(std::move(root.error()));
  return read_music_details_root(*root);
}

// Descends contents, singleColumnMusicWatchNextResultsRenderer, tabbedRenderer,
// watchNextTabbedResultsRenderer and tabs, in that order, one lambda per level. Callers that
// already hold a parsed tree can start here.
Read<std::vector<WatchNextTab>> read_music_details_root(const json::Value& root) {
  static constexpr std::array<Key, 1> contents{{{"contents"}}};
  static constexpr std::array<Key, 1> watch_next{{{"singleColumnMusicWatchNextResultsRenderer"}}};
  static constexpr std::array<Key, 1> tabbed{{{"tabbedRenderer"}}};
  static constexpr std::array<Key, 1> inner{{{"watchNextTabbedResultsRenderer"}}};
  static constexpr std::array<Key, 1> tabs{{{"tabs"}}};
  return read_single_field(root, "MusicDetails", contents, [](const json::Value& c) {
    return read_single_field(c, "Contents", watch_next, [](const json::Value& w) {
      return read_single_field(w, "WatchNextResultsRenderer", tabbed, [](const json::Value& t) {
        return read_single_field(t, "TabbedRenderer", inner, [](const json::Value& i) {
          return read_single_field(i, "TabbedRendererInner", tabs, read_tab_list);
        });
      });
    });
  });
}

}  // namespace tubelink
