#include "audio_engine/stream_cache.h"
#include "common/warning_log.h"

#include <algorithm>
#include <limits>
#include <string>
#include <system_error>
#include <vector>

namespace morvanta {

namespace fs = std::filesystem;

std::optional<fs::path> find_stream_cache_file(const fs::path& cacheDir, std::string_view key) {
  for (std::string_view ext : kStreamCacheExtensions) {
    fs::path path = cacheDir / (std::string(key) + "." + std::string(ext));
    std::error_code ec;
    if (!fs::exists(path, ec)) continue;
    const std::uintmax_t size = fs::file_size(path, ec);
    if (!ec && size > kCacheMinValidBytes) return path;
    fs::remove(path, ec);
  }
  return std::nullopt;
}

void trim_stream_cache(const fs::path& cacheDir) {
  struct Entry {
    fs::path path;
    std::uint64_t size;
    fs::file_time_type written;
  };
  std::error_code ec;
  fs::directory_iterator it(cacheDir, ec);
  if (ec) return;
  std::vector<Entry> entries;
  std::uint64_t total = 0;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) break;
    const fs::directory_entry& item = *it;
    std::error_code itemError;
    const fs::file_status status = item.symlink_status(itemError);
    if (itemError || fs::is_directory(status) || fs::is_symlink(status)) continue;
    const std::uintmax_t size = item.file_size(itemError);
    if (itemError) continue;
    const fs::file_time_type written = item.last_write_time(itemError);
    if (itemError) continue;
    entries.push_back({item.path(), size, written});
    total = size > std::numeric_limits<std::uint64_t>::max() - total ? std::numeric_limits<std::uint64_t>::max()
                                                                      : total + size;
  }
  if (total <= kStreamCacheHighBytes) return;

  std::stable_sort(entries.begin(), entries.end(),
                   [](const Entry& a, const Entry& b) { return a.written < b.written; });
  for (const Entry& entry : entries) {
    if (total <= kStreamCacheLowBytes) return;
    std::error_code removeError;
    if (fs::remove(entry.path, removeError) && !removeError) total -= std::min(total, entry.size);
    if (removeError) warn_once("audio_engine", "stream cache file not removed", removeError.message());
  }
}

}  // namespace morvanta
