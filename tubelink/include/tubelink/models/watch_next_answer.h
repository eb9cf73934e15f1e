#pragma once
// The answer of the watch-next ("next") endpoint: its tabs, each with an optional
// queue (playlist panel) and an optional browse target (lyrics or related page).

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "common/json_read.h"
#include "common/json_value.h"
#include "tubelink/models/item_records.h"

namespace tubelink {

// One track of the queue ("playlistPanelVideoRenderer").
struct QueueMusicItem {
  std::string videoId;
  std::string title;
  std::vector<LinkedText> longBylineText;
  std::optional<std::string> lengthText;
  std::vector<Thumbnail> thumbnail;
  std::optional<std::vector<NavigationEndpoint>> menu;
};

// A queue element of any other kind; nothing of it is kept.
struct QueueOther {};

using QueueEntry = std::variant<QueueMusicItem, QueueOther>;

struct PlaylistPanel {
  ItemList<QueueEntry> contents;  // entries in order, with the warnings of unreadable ones
  std::vector<std::string> continuations;
};

enum class TabPageKind : std::uint8_t { TrackLyrics, TrackRelated };

struct TabTarget {
  std::string browseId;
  TabPageKind pageKind;
};

struct WatchNextTab {
  std::optional<PlaylistPanel> queue;
  std::optional<TabTarget> target;
};

// The whole answer, as text or parsed: its tabs in the service's order.
morvanta::json::ReadResult<std::vector<WatchNextTab>> read_music_details(std::string_view text);
morvanta::json::ReadResult<std::vector<WatchNextTab>> read_music_details_root(const morvanta::json::Value& root);

}  // namespace tubelink
