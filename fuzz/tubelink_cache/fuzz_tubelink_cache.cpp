// Feeds arbitrary bytes to the cache-file reader: no crash, no hang, and what it reads
// is written and read back unchanged (client entries without data are not written).

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string_view>

#include "tubelink/cache_data.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto cache = tubelink::parse_cache_data(text);
  if (!cache) {
    if (cache.error().empty()) __builtin_trap();
    return 0;
  }
  auto written = tubelink::write_cache_data_text(*cache);
  if (!written) return 0;  // a time past the year 9999 once read in UTC
  std::erase_if(cache->clients, [](const auto& client) { return !client.second.data; });
  auto back = tubelink::parse_cache_data(*written);
  if (!back || *back != *cache) __builtin_trap();
  return 0;
}
