#pragma once
// The stream cache: files named "{key}.{extension}" in the stream-cache folder, and
// the keeper that trims the folder back under its limit once at start-up.

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <tl/expected.hpp>

namespace morvanta {

// In the order play_track looks for them.
inline constexpr std::array<std::string_view, 5> kStreamCacheExtensions{"m4a", "decoded.mp3", "webm", "opus",
                                                                        "decoded.flac"};
// A file of this size or less is a leftover of a failed fetch.
inline constexpr std::uintmax_t kCacheMinValidBytes = 8192;
inline constexpr std::uint64_t kStreamCacheHighBytes = 157286400;  // 150 MiB: trimming starts above
inline constexpr std::uint64_t kStreamCacheLowBytes = 117964800;   // 112.5 MiB: trimming stops at or below

// The first cache file of the key larger than the leftover size; leftovers met on the
// way are deleted (failures ignored).
std::optional<std::filesystem::path> find_stream_cache_file(const std::filesystem::path& cacheDir,
                                                            std::string_view key);

// One pass: when the folder's regular files total more than the high mark, deletes the
// least recently written until the total is at or below the low mark. Silent.
void trim_stream_cache(const std::filesystem::path& cacheDir);

// One read of a folder listing: the next name, none at its end, or the errno of a read
// that failed (the listing goes on past it).
using ListingStep = std::function<tl::expected<std::optional<std::string>, int>()>;
// Consecutive failed reads after which a listing ends.
inline constexpr int kMaxListingFailures = 16;

// The same pass over the names that `next` lists from `cacheDir`.
void trim_stream_cache(const std::filesystem::path& cacheDir, const ListingStep& next);

}  // namespace morvanta
