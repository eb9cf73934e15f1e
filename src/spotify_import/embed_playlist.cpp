/*
 * Extracts a playlist from the JSON that an embed page holds in a script element. The script's
 * text is cut out by its opening and closing tags, parsed, and followed down to the playlist
 * entity, from which name, cover and tracks are read. Name and cover come first because each track
 * takes them as its album and cover. Entries without a usable title are skipped, and a list that
 * leaves no track is an error.
 */
#include "spotify_import/embed_playlist.h"

#include <cstdint>
#include <optional>

#include "common/json_value.h"
#include "common/unicode_text.h"
#include "spotify_import/playlist_import.h"

namespace morvanta::spotify_import {

namespace {

// Matched byte for byte, so a change in the tag's attributes or their order makes the page count
// as not found.
constexpr std::string_view kDataScriptOpen = R"(<script id="__NEXT_DATA__" type="application/json">)";
constexpr std::string_view kScriptClose = "</script>";
constexpr std::string_view kEmptyPlaylistText = "Playlist Spotify kosong atau tidak dapat dibaca.";
constexpr std::uint64_t kUnknownDurationMs = 200000;

// Subtitles can hold U+00A0, two bytes in UTF-8, where an ordinary space is wanted. Other bytes
// are copied one at a time, which leaves longer characters intact.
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

// Gives nullopt when the title is missing, not a string or blank; other fields fall back to
// defaults instead of rejecting the entry.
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
  // A negative, fractional or textual duration is not of the unsigned kind and gets the default.
  std::uint64_t duration_ms =
      duration && duration->kind() == json::Kind::Unsigned ? duration->as_unsigned() : kUnknownDurationMs;

  const json::Value* uri = entry.find("uri");
  std::string key;
  if (uri && uri->is_string()) {
    std::string_view text = uri->as_string();
    // "spotify:track:abc" gives "abc". Without a colon rfind returns npos, and adding 1 wraps to
    // 0, so the whole text is used.
    key = text.substr(text.rfind(':') + 1);
  } else {
    // The position counts skipped entries too, so keys stay distinct within the list.
    key = std::string(playlist_id) + "_" + std::to_string(position);
  }
  return imported_track("sp_" + key, std::string(trimmed_title), std::move(artist), album, duration_ms, cover);
}

}  // namespace

tl::expected<EmbedPlaylist, std::string> read_embed_page(std::string_view page, std::string_view playlist_id) {
  std::size_t open = page.find(kDataScriptOpen);
  if (open == std::string_view::npos)
    return tl::unexpected(
        std::string("Playlist tidak ditemukan atau bersifat Private. Ubah ke Public atau pakai Import CSV."));
  std::size_t start = open + kDataScriptOpen.size();
  // Searching from the end of the opening tag passes over the closing tags of earlier scripts.
  std::size_t close = page.find(kScriptClose, start);
  if (close == std::string_view::npos) return tl::unexpected(std::string("Gagal mem-parse data playlist Spotify."));
  auto data = json::parse(page.substr(start, close - start));
  if (!data) return tl::unexpected("JSON Spotify tidak valid: " + data.error());
  // Done before the lookups below, so that each of them meets a single value per key.
  json::collapse_duplicate_keys(*data);

  const json::Value* entity = data->at_pointer("/props/pageProps/state/data/entity");
  if (!entity) return tl::unexpected(std::string("Data playlist kosong atau private."));

  EmbedPlaylist playlist;
  const json::Value* name = entity->find("name");
  playlist.name = name && name->is_string() ? name->as_string() : "Spotify Imported Playlist";
  // The second address is used when the first path finds nothing. A first value that is not a
  // string gives empty text and still ends the search.
  playlist.coverUrl =
      text_at(*entity, "/coverArt/sources/0/url").value_or(text_at(*entity, "/visualIdentity/image/0/url").value_or(""));

  const json::Value* entries = entity->find("trackList");
  // An absent list and a list without titled entries report the same text.
  if (!entries || !entries->is_array()) return tl::unexpected(std::string(kEmptyPlaylistText));
  const json::Array& list = entries->as_array();
  playlist.tracks.reserve(list.size());
  for (std::size_t position = 0; position < list.size(); ++position)
    if (auto track = track_from_entry(list[position], position, playlist_id, playlist.name, playlist.coverUrl))
      playlist.tracks.push_back(std::move(*track));
  if (playlist.tracks.empty()) return tl::unexpected(std::string(kEmptyPlaylistText));
  return playlist;
}

}  // namespace morvanta::spotify_import
