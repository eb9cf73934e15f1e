/*
 * Imports a playlist from a Spotify link by way of its public embed page. The link is reduced to a
 * playlist id, the page for that id is fetched with a size limit, its data is read into tracks,
 * and these are stored as a new playlist. Each step returns its error at once, so nothing is
 * stored unless the page could be read.
 */
#include "spotify_import/spotify_link.h"

#include "common/http_client.h"
#include "common/service_id.h"
#include "common/unicode_text.h"
#include "spotify_import/embed_playlist.h"

namespace morvanta::spotify_import {

namespace {

constexpr std::string_view kUriPrefix = "spotify:playlist:";
constexpr std::string_view kDescription = "Imported from Spotify \u2022 Ad-Free C++ Playback";
// An embed page is some hundred kilobytes. Counted on the decoded bytes, so a small
// compressed answer cannot unpack into memory without end.
constexpr std::size_t kEmbedPageMaxBytes = 8 << 20;

// Without any of the stops, find_first_of gives npos and the whole text is returned.
std::string_view up_to_any(std::string_view text, std::string_view stops) {
  return text.substr(0, text.find_first_of(stops));
}

}  // namespace

// Both "spotify:playlist:abc:x" and a web address ending in "/playlist/abc?si=1" give "abc".
std::optional<std::string> find_playlist_id(std::string_view link) {
  std::string_view trimmed = trim_white_space(link);
  std::string_view candidate;
  if (trimmed.starts_with(kUriPrefix))
    candidate = trim_white_space(up_to_any(trimmed.substr(kUriPrefix.size()), ":"));
  // Also reached when the URI prefix is there but no id follows it.
  if (candidate.empty()) {
    std::size_t at = trimmed.find("/playlist/");
    if (at != std::string_view::npos) candidate = trim_white_space(up_to_any(trimmed.substr(at + 10), "#&/?"));
  }
  // The id becomes part of a request path, so it is checked before it is returned.
  if (!is_safe_service_id(candidate)) return std::nullopt;
  return std::string(candidate);
}

tl::expected<PlaylistImport, std::string> import_spotify_playlist(Database& db, const SpotifySource& source,
                                                                  std::string_view link) {
  auto playlist_id = find_playlist_id(link);
  if (!playlist_id) return tl::unexpected(std::string(kInvalidLinkText));

  http::ClientOptions options;
  options.user_agent = kEmbedUserAgent;
  options.timeout = source.timeout;
  options.stall_limit = source.stallLimit;
  auto client = http::HttpClient::create(std::move(options));
  if (!client) return tl::unexpected("HTTP client error: " + client.error().display());
  http::Request request;
  request.url = source.webBase + "/embed/playlist/" + *playlist_id;
  request.max_body_bytes = kEmbedPageMaxBytes;
  auto response = (*client)->send(request);
  if (!response) {
    // Once the status line has come the request stands; what fails after it, however it
    // fails, is reading the body.
    const http::HttpError& error = response.error();
    // Decode and TooLarge concern the body by their nature, so they count as reading even when the
    // flag is not set.
    const bool reading = error.after_status_line || error.kind == http::HttpError::Kind::Decode ||
                         error.kind == http::HttpError::Kind::TooLarge;
    return tl::unexpected(std::string(reading ? "Gagal membaca respons Spotify: " : "Gagal mengakses Spotify: ") +
                          error.display());
  }

  auto page = read_embed_page(http::decode_body_text(*response), *playlist_id);
  if (!page) return tl::unexpected(std::move(page.error()));
  // Only the tracks are moved out; the page's cover is still needed below.
  auto imported = store_playlist_import(db, page->name, kDescription, std::move(page->tracks));
  // store_playlist_import() takes no playlist cover, so it is set on the returned playlist
  // afterwards.
  if (imported && !page->coverUrl.empty()) imported->playlist.coverUrl = page->coverUrl;
  return imported;
}

}  // namespace morvanta::spotify_import
