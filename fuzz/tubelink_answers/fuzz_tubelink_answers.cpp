// Feeds arbitrary bytes through the search, watch-next and lyrics answer readers, whole
// with their mappings, through the error-body reader, and as the fragments they read
// below the root: no crash, no hang, bounded depth.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/json_value.h"
#include "tubelink/error.h"
#include "tubelink/models/linked_text.h"
#include "tubelink/models/music_response_item.h"
#include "tubelink/models/navigation_endpoint.h"
#include "tubelink/models/search_answer.h"
#include "tubelink/music_details.h"
#include "tubelink/music_search.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  if (auto tabs = tubelink::read_music_search_answer(text))
    (void)tubelink::map_music_search(std::move(*tabs), tubelink::LanguageCode::En);
  if (auto tabs = tubelink::read_music_details(text)) {
    (void)tubelink::map_music_radio(*tabs, "RDAMVMx", tubelink::LanguageCode::En);
    (void)tubelink::map_music_details(std::move(*tabs), "x", tubelink::LanguageCode::En);
  }
  if (auto lyrics = tubelink::read_music_lyrics(text)) (void)tubelink::map_music_lyrics(std::move(*lyrics), "x");
  (void)tubelink::read_error_response(text);
  auto value = morvanta::json::parse(text);
  if (!value) return 0;
  (void)tubelink::read_music_search(*value);
  (void)tubelink::read_search_sections(*value);
  (void)tubelink::read_list_music_item(*value);
  (void)tubelink::read_music_response_item(*value);
  (void)tubelink::read_navigation_endpoint(*value);
  (void)tubelink::read_text(*value);
  return 0;
}
