// Feeds arbitrary bytes through LRCLIB's two readers and the LRC parser: as a body,
// and as the LRC and plain texts of a record.

#include <cstddef>
#include <cstdint>
#include <string>

#include "lyrics/lrclib.h"

using namespace morvanta::lyrics;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  if (auto record = parse_lrclib_response(text)) (void)lyrics_to_json(parse_lrc(std::move(*record)));
  if (auto results = parse_lrclib_results(text)) {
    sort_lrclib_results(*results, 200);
    for (auto& record : *results) (void)parse_lrc(std::move(record));
  }
  (void)lyrics_to_json(parse_lrc({text, text, std::nullopt}));
  (void)url_encode(text);
  return 0;
}
