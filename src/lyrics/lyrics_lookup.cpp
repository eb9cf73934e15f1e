/*
 * Looks for one track's lyrics in up to three sources and returns the first usable answer.
 * find_lyrics cleans the title and artist, builds one HTTP client for both LRCLIB steps and calls
 * the lookups in turn. Each gives nothing on a failed request, an unreadable body or an empty
 * result, which sends control to the next. When all come back empty, the result is still a
 * success.
 */
#include "lyrics/lyrics_lookup.h"

#include <vector>

#include "common/http_client.h"
#include "common/service_id.h"
#include "common/unicode_text.h"
#include "common/warning_log.h"
#include "lyrics/lrclib.h"
#include "tubelink/client.h"
#include "tubelink/music_details.h"

namespace morvanta::lyrics {

namespace {

// Gives the whole text when the marker is missing, as substr cuts npos down to the length.
std::string_view before(std::string_view text, std::string_view marker) { return text.substr(0, text.find(marker)); }

// The search goes on behind each hit, so a piece that only forms by joining the remains is kept.
std::string remove_all(std::string_view text, std::string_view piece) {
  std::string out;
  std::size_t at = 0;
  while ((at = text.find(piece)) != std::string_view::npos) {
    out.append(text.substr(0, at));
    text.remove_prefix(at + piece.size());
  }
  out.append(text);
  return out;
}

// Far above any real answer (a search lists at most twenty records). Counted on the
// decoded bytes, so a small compressed answer cannot unpack into memory without end.
constexpr std::size_t kLrclibMaxBodyBytes = 4 << 20;

// The body of a 2xx answer, or nothing.
std::optional<std::string> fetch(const http::HttpClient& client, const std::string& url) {
  http::Request request;
  request.url = url;
  request.max_body_bytes = kLrclibMaxBodyBytes;
  auto response = client.send(request);
  // Only a refusal for size is logged; other errors and a status outside 200..299 quietly count as
  // no answer.
  if (!response && response.error().kind == http::HttpError::Kind::TooLarge)
    warn_once("lyrics", "an LRCLIB answer was refused", response.error().display());
  if (!response || response->status < 200 || response->status > 299) return std::nullopt;
  return std::move(response->body);
}

std::optional<Lyrics> exact_lookup(const http::HttpClient& client, const LyricsSources& sources,
                                   const std::string& title, const std::string& artist,
                                   std::optional<std::uint64_t> target) {
  std::string url = sources.lrclibBase + "/api/get?track_name=" + url_encode(title) + "&artist_name=" + url_encode(artist);
  if (target) url += "&duration=" + std::to_string(*target);
  auto body = fetch(client, url);
  if (!body) return std::nullopt;
  auto record = parse_lrclib_response(*body);
  if (!record) return std::nullopt;
  Lyrics lyrics = parse_lrc(std::move(*record));
  // A record with plain text only is turned down here, so that the search can still find a timed
  // one.
  if (!lyrics.synced) return std::nullopt;
  return lyrics;
}

std::optional<Lyrics> search_lookup(const http::HttpClient& client, const LyricsSources& sources,
                                    const std::string& title, const std::string& artist,
                                    std::optional<std::uint64_t> target) {
  auto body = fetch(client, sources.lrclibBase + "/api/search?q=" + url_encode(title + " " + artist));
  if (!body) return std::nullopt;
  auto results = parse_lrclib_results(*body);
  if (!results || results->empty()) return std::nullopt;
  sort_lrclib_results(*results, target);
  // Only the front record is used; after the sort it is a synchronised one if the search gave any.
  // Unlike the exact lookup, plain lines are enough.
  Lyrics lyrics = parse_lrc(std::move(results->front()));
  if (lyrics.lines.empty()) return std::nullopt;
  return lyrics;
}

std::optional<Lyrics> youtube_music_lookup(const tubelink::TubeLink& client, const std::optional<std::string>& track_id) {
  // A local file has no service page; an id of another shape never reaches the service.
  if (!track_id || track_id->starts_with("local_") || !is_safe_service_id(*track_id)) return std::nullopt;
  // The track's details name its lyrics page, so the second query can start only after the first
  // has answered.
  auto details = tubelink::music_details(client.new_query(), *track_id);
  if (!details || !details->lyricsId) return std::nullopt;
  auto page = tubelink::music_lyrics(client.new_query(), *details->lyricsId);
  if (!page || trim_white_space(page->body).empty()) return std::nullopt;
  Lyrics lyrics;
  // The lines are copied out before the body is moved into `plain`.
  lyrics.lines = plain_lyrics_lines(page->body);
  lyrics.plain = std::move(page->body);
  return lyrics;
}

}  // namespace

std::string clean_title(std::string_view title) {
  std::string_view kept = title;
  // Each marker cuts what the last one left, so the list's order does not matter: "Song ft. A
  // (Live)" becomes "Song ft. A " and then "Song". Case counts.
  for (std::string_view marker : {"(", "[", " feat.", " ft.", " - Official"}) kept = before(kept, marker);
  return std::string(trim_white_space(kept));
}

std::string clean_artist(std::string_view artist) {
  // "A & B - Topic" is already "A " after the cuts; the removal matters for a single name such as
  // "A - Topic".
  std::string first = remove_all(before(before(artist, ","), "&"), " - Topic");
  return std::string(trim_white_space(first));
}

tl::expected<Lyrics, std::string> find_lyrics(const LyricsSources& sources, const LyricsRequest& request) {
  std::string title = clean_title(request.title);
  std::string artist = clean_artist(request.artist);
  std::optional<std::uint64_t> target;
  // Whole seconds, rounded down: 215900 ms becomes 215. Anything under 1000 ms would become 0, so
  // it counts as an unknown length and is left out of the query and the ordering.
  if (request.durationMs && *request.durationMs >= 1000) target = *request.durationMs / 1000;

  http::ClientOptions options;
  options.user_agent = sources.userAgent;
  options.timeout = sources.timeout;
  auto client = http::HttpClient::create(std::move(options));
  if (!client) return tl::unexpected(client.error().display());

  if (auto found = exact_lookup(**client, sources, title, artist, target)) return std::move(*found);
  if (auto found = search_lookup(**client, sources, title, artist, target)) return std::move(*found);
  if (sources.tubelink)
    if (auto found = youtube_music_lookup(*sources.tubelink, request.trackId)) return std::move(*found);
  return Lyrics{};
}

}  // namespace morvanta::lyrics
