#pragma once
// Finding the lyrics of one track: LRCLIB's exact lookup (timed lines only), then
// its search (the best-ordered record), then YouTube Music's own lyrics page.
// A source that fails or has nothing only moves on to the next one.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <tl/expected.hpp>

#include "lyrics/lyrics.h"

namespace tubelink {
class TubeLink;
}

namespace morvanta::lyrics {

inline constexpr std::string_view kLrclibBase = "https://lrclib.net";
inline constexpr std::string_view kLyricsUserAgent = "Morvanta/0.1.0 (https://morvanta.app)";

struct LyricsSources {
  std::string lrclibBase{kLrclibBase};
  std::string userAgent{kLyricsUserAgent};
  // Bounds each LRCLIB request; a request that runs out counts as a source without lyrics.
  std::chrono::milliseconds timeout{std::chrono::seconds(30)};
  // The YouTube Music step is left out without a client.
  std::shared_ptr<const tubelink::TubeLink> tubelink;
};

struct LyricsRequest {
  std::string title;
  std::string artist;
  std::optional<std::string> trackId;
  std::optional<std::uint64_t> durationMs;
};

// The title before any "(", "[", " feat.", " ft." or " - Official", trimmed.
std::string clean_title(std::string_view title);
// The first of the artists ("," and "&" separate them), without " - Topic", trimmed.
std::string clean_artist(std::string_view artist);

// The first source's lyrics, or the empty Lyrics; only a client that cannot be
// built is an error.
tl::expected<Lyrics, std::string> find_lyrics(const LyricsSources& sources, const LyricsRequest& request);

}  // namespace morvanta::lyrics
