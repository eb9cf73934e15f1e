/*
 * Downloads one track: picks the video to fetch, extracts its audio under a name built from the
 * track, records the file in the database and reports start and completion to the caller's sink.
 * Each step runs only if the one before it succeeded, and the first error text goes back to the
 * caller unchanged. The completion event therefore comes after the database has taken the path.
 * The file-name builder and the JSON writer only turn their argument into text and share no state
 * with the download.
 */
#include "ytmusic/track_download.h"

#include <string_view>

#include "common/json_write.h"
#include "common/utf8_text.h"
#include "db/local_path.h"
#include "ytmusic/audio_extractor.h"
#include "ytmusic/track_search.h"

namespace morvanta {

namespace {

constexpr std::size_t kBaseNameChars = 64;

bool is_reserved_in_file_names(char32_t c) {
  return c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F) || std::u32string_view(U"\"*/:<>?\\|").find(c) !=
                                                                  std::u32string_view::npos;
}

std::string upper_ascii(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

// The video whose audio a track downloads: its own id, or the first search hit of an
// imported track's title and artist.
tl::expected<std::string, std::string> video_id_of(const MusicService& music, const Track& track) {
  // Only an id starting with "sp_" needs the search, since any other id is already the video's.
  // The track keeps its own id in the database and in the file name; the hit's id is used for the
  // extraction alone.
  if (!track.id.starts_with("sp_")) return track.id;
  auto hits = search_tracks(music, track.title + " " + track.artist);
  if (!hits) return tl::unexpected(hits.error());
  if (hits->empty()) return tl::unexpected("Lagu \"" + track.title + "\" tidak ditemukan di YouTube Music.");
  return hits->front().id;
}

tl::expected<void, std::string> store_downloaded(Database& db, const Track& track, const std::string& path,
                                                 const ExtractedAudio& audio) {
  Track stored = track;
  stored.localPath = path;
  stored.isDownloaded = true;
  // Codec and bit rate come from the extracted file and replace what the track carried before; an
  // extension "m4a" is stored as "M4A".
  stored.codec = upper_ascii(audio.ext);
  stored.bitrateKbps = audio.kbps;
  if (auto upserted = db.upsert_track(stored); !upserted) return upserted;
  auto conn = db.lock();
  // Writes both download columns by id, so they hold the new path whatever the upsert does with
  // them on a row that already exists.
  auto updated = conn->execute("UPDATE tracks SET is_downloaded = 1, local_path = ?1 WHERE id = ?2",
                               {sql::param(path), sql::param(track.id)});
  if (!updated) return tl::unexpected(updated.error());
  return {};
}

}  // namespace

std::string download_progress_to_json(const DownloadProgress& p) {
  std::string out = "{";
  json::write_key(out, "trackId", true);
  json::write_string(out, p.trackId);
  json::write_key(out, "progress");
  json::write_f32(out, p.progress);
  json::write_key(out, "status");
  json::write_string(out, p.status);
  json::write_key(out, "localPath");
  json::write_optional(out, p.localPath, json::write_string);
  json::write_key(out, "error");
  json::write_optional(out, p.error, json::write_string);
  out += '}';
  return out;
}

std::string download_base_name(const Track& track) {
  const std::string name = track.artist + " - " + track.title + "_" + track.id;
  std::string out;
  std::size_t pos = 0;
  // Counts decoded characters, not bytes: an artist of 10, a title of 20 and an id of 11 make 10 +
  // 3 + 20 + 1 + 11 = 45 and stay whole.
  for (std::size_t count = 0; pos < name.size() && count < kBaseNameChars; ++count) {
    Utf8Step step = decode_utf8_at(name, pos);
    std::string_view piece = std::string_view(name).substr(pos, step.length);
    if (is_reserved_in_file_names(step.codePoint))
      piece = "_";
    else if (!step.valid)
      piece = "\xEF\xBF\xBD";
    // Whole characters only, and never past what one file name can hold.
    if (out.size() + piece.size() > kMaxBaseNameBytes) break;
    // The byte test measures the output and not the input, because a replacement can be longer
    // than what it replaces: U+FFFD takes three bytes.
    out += piece;
    pos += step.length;
  }
  return out;
}

tl::expected<std::string, std::string> download_track(const MusicService& music, Database& db,
                                                      const std::filesystem::path& downloadDir, const Track& track,
                                                      const ProgressSink& announce) {
  announce(DownloadProgress{track.id, 18.0f, "downloading", std::nullopt, std::nullopt});
  auto video_id = video_id_of(music, track);
  if (!video_id) return tl::unexpected(video_id.error());
  auto audio = extract_audio(music, *video_id, downloadDir, download_base_name(track));
  if (!audio) return tl::unexpected(audio.error());
  // Stored as the folder scan stores paths, so a folder name that is not UTF-8 still opens.
  std::string path = local_path_text(audio->path.string());
  if (auto stored = store_downloaded(db, track, path, *audio); !stored) return tl::unexpected(stored.error());
  announce(DownloadProgress{track.id, 100.0f, "completed", path, std::nullopt});
  return path;
}

}  // namespace morvanta
