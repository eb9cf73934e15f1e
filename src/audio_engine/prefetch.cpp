#include "audio_engine/prefetch.h"

#include <system_error>

#include "audio_engine/stream_cache.h"
#include "platform/memory_trim.h"

namespace morvanta {

void prefetch_stream(ServiceStreams& service, const std::filesystem::path& cacheDir, const std::string& id,
                     const std::string& title, const std::string& artist) {
  std::string key = id;
  if (id.starts_with("sp_")) {
    auto hits = service.search_tracks(title + " " + artist);
    if (!hits || hits->empty()) return;
    key = hits->front().id;
  }
  if (!is_safe_service_id(key)) return;
  // Only the m4a name is probed; nothing is deleted here.
  std::error_code ec;
  auto size = std::filesystem::file_size(cacheDir / (key + ".m4a"), ec);
  if (!ec && size > kCacheMinValidBytes) return;
  if (service.extract_audio(key, cacheDir, key)) platform::trim_working_set();
}

}  // namespace morvanta
