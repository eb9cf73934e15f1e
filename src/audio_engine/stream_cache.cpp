/*
 * Finds cached audio by key and trims the cache folder when it grows too large. Trimming first
 * lists the whole folder, adding up the sizes of regular files, and only then deletes, oldest
 * written first. The listing comes through a step function, so the pass itself doesn't depend on
 * how names are read.
 */
#include "audio_engine/stream_cache.h"
#include "common/warning_log.h"

#include <dirent.h>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <string>
#include <system_error>
#include <vector>

namespace morvanta {

namespace fs = std::filesystem;

std::optional<fs::path> find_stream_cache_file(const fs::path& cacheDir, std::string_view key) {
  // For key abc this tries abc.m4a, then abc.decoded.mp3 and so on; a file of 8192 bytes is still
  // a leftover, one of 8193 is a hit.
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

namespace {

// An open folder listing, closed with the holder.
class DirectoryListing {
 public:
  explicit DirectoryListing(const fs::path& folder) : dir_(::opendir(folder.c_str())) {}
  ~DirectoryListing() {
    if (dir_) ::closedir(dir_);
  }
  DirectoryListing(const DirectoryListing&) = delete;
  DirectoryListing& operator=(const DirectoryListing&) = delete;

  bool is_open() const { return dir_ != nullptr; }

  tl::expected<std::optional<std::string>, int> next() {
    for (;;) {
      // readdir answers null both at the end and on an error, and leaves errno alone at the end,
      // so only a cleared errno tells them apart.
      errno = 0;
      const dirent* entry = ::readdir(dir_);
      if (!entry) {
        if (errno != 0) return tl::unexpected(errno);
        return std::nullopt;
      }
      const std::string_view name = entry->d_name;
      // Copied, because the next readdir may overwrite the entry.
      if (name != "." && name != "..") return std::string(name);
    }
  }

 private:
  DIR* dir_;
};

}  // namespace

void trim_stream_cache(const fs::path& cacheDir) {
  DirectoryListing listing(cacheDir);
  if (!listing.is_open()) return;
  trim_stream_cache(cacheDir, [&listing] { return listing.next(); });
}

void trim_stream_cache(const fs::path& cacheDir, const ListingStep& next) {
  struct Entry {
    fs::path path;
    std::uint64_t size;
    fs::file_time_type written;
  };
  std::vector<Entry> entries;
  std::uint64_t total = 0;
  // Counts failures in a row: a good read resets it, so scattered errors don't cut the listing
  // short, while a folder that keeps failing can't loop forever.
  for (int failures = 0; failures < kMaxListingFailures;) {
    const auto name = next();
    if (!name) {
      ++failures;
      continue;
    }
    failures = 0;
    if (!*name) break;
    const fs::path path = cacheDir / **name;
    std::error_code itemError;
    // Doesn't follow links, so a symbolic link is skipped rather than counted with its target's
    // size.
    const fs::file_status status = fs::symlink_status(path, itemError);
    if (itemError || !fs::is_regular_file(status)) continue;
    const std::uintmax_t size = fs::file_size(path, itemError);
    if (itemError) continue;
    const fs::file_time_type written = fs::last_write_time(path, itemError);
    if (itemError) continue;
    entries.push_back({path, size, written});
    // Saturates instead of wrapping, since a wrapped total could fall below the high mark and skip
    // the trim.
    total = size > std::numeric_limits<std::uint64_t>::max() - total ? std::numeric_limits<std::uint64_t>::max()
                                                                      : total + size;
  }
  if (total <= kStreamCacheHighBytes) return;

  std::stable_sort(entries.begin(), entries.end(),
                   [](const Entry& a, const Entry& b) { return a.written < b.written; });
  for (const Entry& entry : entries) {
    // The gap between the marks leaves room for new files before the next trim. Files of
    // 30,000,000 bytes totalling 160,000,000 lose two: 130,000,000 is still above the low mark,
    // 100,000,000 is not.
    if (total <= kStreamCacheLowBytes) return;
    std::error_code removeError;
    // The total shrinks only for a file really removed, so after a failure the pass goes on to
    // newer files.
    if (fs::remove(entry.path, removeError) && !removeError) total -= std::min(total, entry.size);
    if (removeError) warn_once("audio_engine", "stream cache file not removed", removeError.message());
  }
}

}  // namespace morvanta
