#pragma once
// The answer of the "search" endpoint, from its root down to the shelves.

#include <string_view>
#include <vector>

#include "common/json_read.h"
#include "common/json_value.h"
#include "tubelink/models/item_section.h"

namespace tubelink {

using SearchTab = std::vector<ItemSection>;

// The whole answer, as text or parsed: its tabs in order, each a list of sections.
morvanta::json::ReadResult<std::vector<SearchTab>> read_music_search_answer(std::string_view text);
morvanta::json::ReadResult<std::vector<SearchTab>> read_music_search_root(const morvanta::json::Value& root);
// The value of the root's "contents" key.
morvanta::json::ReadResult<std::vector<SearchTab>> read_music_search(const morvanta::json::Value& contents);
// A section list ("sectionListRenderer"): the sections that read.
morvanta::json::ReadResult<std::vector<ItemSection>> read_search_sections(const morvanta::json::Value& v);

}  // namespace tubelink
