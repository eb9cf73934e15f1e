// Feeds arbitrary bytes through the embed-page reader and the playlist-id finder.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "spotify_import/embed_playlist.h"
#include "spotify_import/spotify_link.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  (void)morvanta::spotify_import::read_embed_page(text, "fuzzplaylist");
  (void)morvanta::spotify_import::find_playlist_id(text);
  return 0;
}
