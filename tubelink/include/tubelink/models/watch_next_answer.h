#pragma once
// The answer of the watch-next ("next") endpoint: its tabs, each with an optional
// queue (playlist panel) and an optional browse target (lyrics or related page).

#include <optional>
#include <string_view>
#include <vector>

#include "common/json_read.h"
#include "common/json_value.h"
#include "tubelink/models/playlist_panel.h"
#include "tubelink/models/tab_target.h"

namespace tubelink {

struct WatchNextTab {
  std::optional<PlaylistPanel> queue;
  std::optional<TabTarget> target;
};

// The whole answer, as text or parsed: its tabs in the service's order.
morvanta::json::ReadResult<std::vector<WatchNextTab>> read_music_details(std::string_view text);
morvanta::json::ReadResult<std::vector<WatchNextTab>> read_music_details_root(const morvanta::json::Value& root);

}  // namespace tubelink
