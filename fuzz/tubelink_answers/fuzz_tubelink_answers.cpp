// Feeds arbitrary bytes through the search and watch-next answer readers, whole
// and as the fragments they read below the root: no crash, no hang, bounded depth.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/json_value.h"
#include "tubelink/models/item_records.h"
#include "tubelink/models/search_answer.h"
#include "tubelink/models/watch_next_answer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  (void)tubelink::read_music_search_answer(text);
  (void)tubelink::read_music_details(text);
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
