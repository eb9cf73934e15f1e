/*
 * Reads a music search answer from JSON text into tabs of sections. read_music_search_answer
 * parses the text, and control then goes down one wrapper per function, through root, contents,
 * tabbed results, tab, content and section list, to read_item_section, which picks the section
 * type by its single key. Errors travel back up as values until a list reader drops the element
 * that failed, so one unreadable tab or section does not cost the others.
 */
#include "tubelink/models/search_answer.h"

#include "models/record_reader.h"
#include "tubelink/models/item_section.h"
#include "tubelink/models/linked_text.h"
#include "tubelink/models/thumbnail.h"

namespace tubelink {

using namespace models;

namespace {

Read<std::string> read_showing_results_for(const json::Value& v) {
  static constexpr std::array<Key, 1> outer{{{"showingResultsForRenderer"}}};
  // Static storage lets the lambda below use this table without capturing it.
  static constexpr std::array<Key, 1> inner{{{"correctedQuery"}}};
  return read_single_field(v, "ShowingResultsFor", outer, [](const json::Value& renderer) {
    return read_single_field(renderer, "ShowingResultsForRenderer", inner, read_text);
  });
}

Read<ItemSectionRenderer> read_item_section_renderer(const json::Value& v) {
  static constexpr std::array<Key, 1> keys{{{"contents"}}};
  // An element without a corrected query is dropped by the lenient list, so the queries can come
  // out empty without an error.
  auto queries = read_single_field(v, "ItemSectionRenderer", keys, [](const json::Value& list) {
    return read_lenient_list(list, read_showing_results_for);
  });
  if (!queries) return tl::unexpected(std::move(queries.error()));
  return ItemSectionRenderer{std::move(*queries)};
}

Read<BrowseEndpoint> read_browse_endpoint_wrap(const json::Value& v) {
  static constexpr std::array<Key, 1> keys{{{"browseEndpoint"}}};
  return read_single_field(v, "BrowseEndpointWrap", keys, read_browse_endpoint);
}

Read<MusicShelf> read_music_shelf(const json::Value& v) {
  // The numbers passed to the calls below are positions in this table, so reordering it means
  // renumbering them. The order is also the one expected when the record is written as an array.
  // Record keeps only a pointer to the table, which must therefore outlive r.
  static constexpr std::array<Key, 4> keys{{{"playlistId"}, {"contents"}, {"continuations"}, {"bottomEndpoint"}}};
  auto r = Record<4>::open(v, "MusicShelf", keys);
  if (!r) return tl::unexpected(std::move(r.error()));
  MusicShelf out;
  TUBELINK_TAKE(out.playlistId, r->optional(0, json::read_string));
  // In object form this is the one field that must be present; a shelf without it fails, and
  // read_search_sections then drops that section.
  TUBELINK_TAKE(out.contents, r->required(1, read_list_music_item));
  TUBELINK_TAKE(out.continuations, r->defaulted(2, read_continuation_list, std::vector<std::string>{}));
  // A malformed endpoint costs only itself, as lenient turns a failed read into none. Malformed
  // continuations, read above through defaulted, fail the whole shelf.
  out.bottomEndpoint = r->lenient(3, read_browse_endpoint_wrap);
  return out;
}

Read<MusicCardShelf> read_music_card_shelf(const json::Value& v) {
  static constexpr std::array<Key, 5> keys{{{"title"}, {"onTap"}, {"subtitle"}, {"thumbnail"}, {"contents"}}};
  auto r = Record<5>::open(v, "MusicCardShelf", keys);
  if (!r) return tl::unexpected(std::move(r.error()));
  std::string title;
  TUBELINK_TAKE(title, r->required(0, read_text));
  auto on_tap = r->required(1, read_navigation_endpoint);
  // Checked by hand because TUBELINK_TAKE needs a target that already exists, while the endpoint
  // goes straight into the card's initializer.
  if (!on_tap) return tl::unexpected(std::move(on_tap.error()));
  MusicCardShelf out{std::move(title), std::move(*on_tap), {}, {}, {}};
  // The last three parts fall back to empty when absent. Null is passed to the reader like any
  // other value, and an error from it fails the card.
  TUBELINK_TAKE(out.subtitle, r->defaulted(2, read_rich_text, std::vector<LinkedText>{}));
  TUBELINK_TAKE(out.thumbnail, r->defaulted(3, read_music_thumbnail_renderer, std::vector<Thumbnail>{}));
  TUBELINK_TAKE(out.contents, r->defaulted(4, read_list_music_item, ItemList<MusicResponseItem>{}));
  return out;
}

Read<std::vector<ItemSection>> read_section_list(const json::Value& v) {
  static constexpr std::array<Key, 1> keys{{{"sectionListRenderer"}}};
  return read_single_field(v, "SectionList", keys, read_search_sections);
}

Read<std::vector<ItemSection>> read_tab_content(const json::Value& v) {
  static constexpr std::array<Key, 1> keys{{{"content"}}};
  return read_single_field(v, "ContentRenderer", keys, read_section_list);
}

Read<SearchTab> read_search_tab(const json::Value& v) {
  static constexpr std::array<Key, 1> keys{{{"tabRenderer"}}};
  return read_single_field(v, "Tab", keys, read_tab_content);
}

Read<std::vector<SearchTab>> read_search_contents(const json::Value& v) {
  // Tabs that cannot be read are left out, so the result can even be empty without an error.
  return read_contents_list(v, read_search_tab);
}

}  // namespace

Read<ItemSection> read_item_section(const json::Value& v) {
  auto member = single_key(v);
  if (!member) return tl::unexpected(std::move(member.error()));
  // The first dereference opens the result, the second the member pointer in it; key and value
  // refer into v.
  const auto& [key, value] = **member;
  // Generic because the three readers return different types: it turns each value into an
  // ItemSection and passes an error on unchanged.
  auto wrap = [](auto read) -> Read<ItemSection> {
    if (!read) return tl::unexpected(std::move(read.error()));
    return ItemSection(std::move(*read));
  };
  if (key == "musicShelfRenderer") return wrap(read_music_shelf(value));
  if (key == "musicCardShelfRenderer") return wrap(read_music_card_shelf(value));
  if (key == "itemSectionRenderer") return wrap(read_item_section_renderer(value));
  // An unknown key is no error: it yields an OtherSection that keeps its place in the list,
  // whereas a known key with an unreadable value fails.
  return ItemSection(OtherSection{});
}

Read<std::vector<ItemSection>> read_search_sections(const json::Value& v) {
  return read_contents_list(v, read_item_section);
}

Read<std::vector<SearchTab>> read_music_search(const json::Value& contents) {
  static constexpr std::array<Key, 1> keys{{{"tabbedSearchResultsRenderer"}}};
  return read_single_field(contents, "Contents", keys, read_search_contents);
}

Read<std::vector<SearchTab>> read_music_search_root(const json::Value& root) {
  static constexpr std::array<Key, 1> keys{{{"contents"}}};
  return read_single_field(root, "MusicSearch", keys, read_music_search);
}

Read<std::vector<SearchTab>> read_music_search_answer(std::string_view text) {
  auto root = json::parse(text);
  // A parse error leaves in the same form as a read error, so the caller has one kind of failure
  // to handle.
  if (!root) return tl::unexpected(std::move(root.error()));
  return read_music_search_root(*root);
}

}  // namespace tubelink
