#pragma once
// The answer of the "search" endpoint, from its root down to the shelves.

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "common/json_read.h"
#include "common/json_value.h"
#include "tubelink/models/item_records.h"

namespace tubelink {

struct MusicShelf {
  std::optional<std::string> playlistId;
  ItemList<MusicResponseItem> contents;
  std::vector<std::string> continuations;
  std::optional<BrowseEndpoint> bottomEndpoint;
};

// The card that presents the top result.
struct MusicCardShelf {
  std::string title;
  NavigationEndpoint onTap;
  std::vector<LinkedText> subtitle;
  std::vector<Thumbnail> thumbnail;
  ItemList<MusicResponseItem> contents;
};

// "itemSectionRenderer": the corrected queries it shows.
struct ItemSectionRenderer {
  std::vector<std::string> correctedQueries;
};

struct OtherSection {};

using ItemSection = std::variant<MusicShelf, MusicCardShelf, ItemSectionRenderer, OtherSection>;
using SearchTab = std::vector<ItemSection>;

// The whole answer, as text or parsed: its tabs in order, each a list of sections.
morvanta::json::ReadResult<std::vector<SearchTab>> read_music_search_answer(std::string_view text);
morvanta::json::ReadResult<std::vector<SearchTab>> read_music_search_root(const morvanta::json::Value& root);
// The value of the root's "contents" key.
morvanta::json::ReadResult<std::vector<SearchTab>> read_music_search(const morvanta::json::Value& contents);
// A section list ("sectionListRenderer"): the sections that read.
morvanta::json::ReadResult<std::vector<ItemSection>> read_search_sections(const morvanta::json::Value& v);
morvanta::json::ReadResult<ItemSection> read_item_section(const morvanta::json::Value& v);

}  // namespace tubelink
