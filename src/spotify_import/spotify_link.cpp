#include "spotify_import/spotify_link.h"

#include <algorithm>

#include "common/http_client.h"
#include "common/json_value.h"
#include "common/unicode_text.h"

namespace morvanta::spotify_import {

namespace {

constexpr std::string_view kUriPrefix = "spotify:playlist:";
constexpr std::string_view kDataScriptOpen = R"(<script id="__NEXT_DATA__" type="application/json">)";
constexpr std::string_view kScriptClose = "</script>";
constexpr std::string_view kDescription = "Imported from Spotify \u2022 Ad-Free C++ Playback";
constexpr std::string_view kEmptyPlaylistText = "Playlist Spotify kosong atau tidak dapat dibaca.";
constexpr std::uint64_t kUnknownDurationMs = 200000;

bool is_service_id(std::string_view id) {
  return !id.empty() && id.size() <= 64 && std::all_of(id.begin(), id.end(), [](char c) {
           return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
         });
}

std::string_view up_to_any(std::string_view text, std::string_view stops) {
  return text.substr(0, text.find_first_of(stops));
}

std::string replace_no_break_spaces(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    if (text.compare(at, 2, "\u00A0") == 0) {
      out += ' ';
      at += 2;
    } else {
      out += text[at++];
    }
  }
  return out;
}

// The text at a pointer when it finds a value (the empty text for a value of another kind).
std::optional<std::string> text_at(const json::Value& from, std::string_view pointer) {
  const json::Value* v = from.at_pointer(pointer);
  if (!v) return std::nullopt;
  return v->is_string() ? v->as_string() : std::string();
}

std::optional<Track> track_from_entry(const json::Value& entry, std::size_t position, std::string_view playlist_id,
                                      const std::string& album, const std::string& cover) {
  const json::Value* title = entry.find("title");
  if (!title || !title->is_string()) return std::nullopt;
  std::string_view trimmed_title = trim_white_space(title->as_string());
  if (trimmed_title.empty()) return std::nullopt;

  const json::Value* subtitle = entry.find("subtitle");
  std::string artist = subtitle && subtitle->is_string() ? replace_no_break_spaces(subtitle->as_string()) : "Unknown Artist";
  artist = std::string(trim_white_space(artist));

  const json::Value* duration = entry.find("duration");
  std::uint64_t duration_ms =
      duration && duration->kind() == json::Kind::Unsigned ? duration->as_unsigned() : kUnknownDurationMs;

  const json::Value* uri = entry.find("uri");
  std::string key;
  if (uri && uri->is_string()) {
    std::string_view text = uri->as_string();
    key = text.substr(text.rfind(':') + 1);
  } else {
    key = std::string(playlist_id) + "_" + std::to_string(position);
  }
  return imported_track("sp_" + key, std::string(trimmed_title), std::move(artist), album, duration_ms, cover);
}

}  // namespace

std::optional<std::string> find_playlist_id(std::string_view link) {
  std::string_view trimmed = trim_white_space(link);
  std::string_view candidate;
  if (trimmed.starts_with(kUriPrefix))
    candidate = trim_white_space(up_to_any(trimmed.substr(kUriPrefix.size()), ":"));
  if (candidate.empty()) {
    std::size_t at = trimmed.find("/playlist/");
    if (at != std::string_view::npos) candidate = trim_white_space(up_to_any(trimmed.substr(at + 10), "#&/?"));
  }
  if (!is_service_id(candidate)) return std::nullopt;
  return std::string(candidate);
}

tl::expected<EmbedPlaylist, std::string> read_embed_page(std::string_view page, std::string_view playlist_id) {
  std::size_t open = page.find(kDataScriptOpen);
  if (open == std::string_view::npos)
    return tl::unexpected(
        std::string("Playlist tidak ditemukan atau bersifat Private. Ubah ke Public atau pakai Import CSV."));
  std::size_t start = open + kDataScriptOpen.size();
  std::size_t close = page.find(kScriptClose, start);
  if (close == std::string_view::npos) return tl::unexpected(std::string("Gagal mem-parse data playlist Spotify."));
  auto data = json::parse(page.substr(start, close - start));
  if (!data) return tl::unexpected("JSON Spotify tidak valid: " + data.error());
  json::collapse_duplicate_keys(*data);

  const json::Value* entity = data->at_pointer("/props/pageProps/state/data/entity");
  if (!entity) return tl::unexpected(std::string("Data playlist kosong atau private."));

  EmbedPlaylist playlist;
  const json::Value* name = entity->find("name");
  playlist.name = name && name->is_string() ? name->as_string() : "Spotify Imported Playlist";
  playlist.coverUrl =
      text_at(*entity, "/coverArt/sources/0/url").value_or(text_at(*entity, "/visualIdentity/image/0/url").value_or(""));

  const json::Value* entries = entity->find("trackList");
  if (!entries || !entries->is_array()) return tl::unexpected(std::string(kEmptyPlaylistText));
  const json::Array& list = entries->as_array();
  playlist.tracks.reserve(list.size());
  for (std::size_t position = 0; position < list.size(); ++position)
    if (auto track = track_from_entry(list[position], position, playlist_id, playlist.name, playlist.coverUrl))
      playlist.tracks.push_back(std::move(*track));
  if (playlist.tracks.empty()) return tl::unexpected(std::string(kEmptyPlaylistText));
  return playlist;
}

tl::expected<PlaylistImport, std::string> import_spotify_playlist(Database& db, const SpotifySource& source,
                                                                  std::string_view link) {
  auto playlist_id = find_playlist_id(link);
  if (!playlist_id) return tl::unexpected(std::string(kInvalidLinkText));

  http::ClientOptions options;
  options.user_agent = kEmbedUserAgent;
  options.timeout = source.timeout;
  auto client = http::HttpClient::create(std::move(options));
  if (!client) return tl::unexpected("HTTP client error: " + client.error().display());
  http::Request request;
  request.url = source.webBase + "/embed/playlist/" + *playlist_id;
  auto response = (*client)->send(request);
  if (!response) {
    std::string_view prefix = response.error().kind == http::HttpError::Kind::Decode ? "Gagal membaca respons Spotify: "
                                                                                      : "Gagal mengakses Spotify: ";
    return tl::unexpected(std::string(prefix) + response.error().display());
  }

  auto page = read_embed_page(http::decode_body_text(*response), *playlist_id);
  if (!page) return tl::unexpected(std::move(page.error()));
  auto imported = store_playlist_import(db, page->name, kDescription, std::move(page->tracks));
  if (imported && !page->coverUrl.empty()) imported->playlist.coverUrl = page->coverUrl;
  return imported;
}

}  // namespace morvanta::spotify_import
