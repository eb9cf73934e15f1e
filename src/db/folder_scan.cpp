#include "db/folder_scan.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <thread>
#include <unordered_set>

#include <fmt/format.h>

#include "common/ascii_text.h"
#include "common/fnv1a.h"
#include "db/auto_checkpoints_paused.h"
#include "db/directory_walk.h"
#include "db/local_path.h"
#include "db/ordered_reads.h"
#include "db/savepoint.h"
#include "db/tag_reader.h"
#include "db/track_upsert.h"
#include "common/utf8_text.h"

namespace morvanta {

namespace {

// The tier family goes by the extension alone, never by the stream inside.
struct FormatRule {
  std::string_view extension;
  AudioFormat format;
  bool lossless;
};

constexpr std::array<FormatRule, 8> kFormats{{
    {"flac", AudioFormat::Flac, true},
    {"wav", AudioFormat::Wav, true},
    {"alac", AudioFormat::Mp4, true},
    {"m4a", AudioFormat::Mp4, false},
    {"mp3", AudioFormat::Mpeg, false},
    {"ogg", AudioFormat::Ogg, false},
    {"opus", AudioFormat::Opus, false},
    {"aiff", AudioFormat::Aiff, true},
}};

std::string ascii_upper(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), [](char c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; });
  return out;
}

const FormatRule* format_rule(std::string_view extension) {
  for (const FormatRule& rule : kFormats)
    if (rule.extension == extension) return &rule;
  return nullptr;
}

std::string quality_tier(const FormatRule& rule, const AudioFileInfo& info) {
  if (!rule.lossless) return "HIGH";
  bool hi_res = (info.sampleRate && *info.sampleRate >= 48001) || (info.bitsPerSample && *info.bitsPerSample >= 24);
  return hi_res ? "HI-RES" : "LOSSLESS";
}

// Standard Base64 with padding, appended to `out`.
void append_base64(std::string& out, std::string_view data) {
  static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  const auto* in = reinterpret_cast<const unsigned char*>(data.data());
  const std::size_t whole = data.size() / 3 * 3;
  std::size_t at = out.size();
  out.resize(at + (data.size() + 2) / 3 * 4);
  char* o = out.data() + at;
  for (std::size_t i = 0; i < whole; i += 3) {
    const std::uint32_t v = std::uint32_t{in[i]} << 16 | std::uint32_t{in[i + 1]} << 8 | in[i + 2];
    *o++ = kDigits[v >> 18];
    *o++ = kDigits[v >> 12 & 63];
    *o++ = kDigits[v >> 6 & 63];
    *o++ = kDigits[v & 63];
  }
  if (const std::size_t rest = data.size() - whole; rest > 0) {
    const std::uint32_t v = std::uint32_t{in[whole]} << 16 | (rest == 2 ? std::uint32_t{in[whole + 1]} << 8 : 0);
    *o++ = kDigits[v >> 18];
    *o++ = kDigits[v >> 12 & 63];
    *o++ = rest == 2 ? kDigits[v >> 6 & 63] : '=';
    *o++ = '=';
  }
}

// A path's file name split at its last "."; a name whose only "." leads has no extension.
struct NameParts {
  std::string_view stem;
  std::optional<std::string_view> extension;
};

NameParts split_file_name(std::string_view path) {
  std::string_view name = path.substr(path.rfind('/') + 1);
  auto dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return {name, std::nullopt};
  return {name.substr(0, dot), name.substr(dot + 1)};
}

std::optional<Track> read_local_track(const std::string& path) {
  NameParts name = split_file_name(path);
  if (!name.extension || !is_valid_utf8(*name.extension)) return std::nullopt;
  std::string extension = ascii_lower(*name.extension);
  const FormatRule* rule = format_rule(extension);
  if (!rule) return std::nullopt;
  auto info = read_audio_file(path, rule->format);
  if (!info) return std::nullopt;

  Track t;
  // The id hashes the real bytes: two names that differ only in bytes that are not UTF-8 stay two tracks.
  t.id = local_track_id(path);
  // A stem that is not UTF-8 is shown as its readable text.
  t.title = info->title ? std::move(*info->title) : utf8_lossy(name.stem);
  t.artist = info->artist ? std::move(*info->artist) : "Unknown Artist";
  t.album = info->album ? std::move(*info->album) : "Local Library";
  t.durationMs = info->durationMs;
  if (info->picture) t.coverUrl = cover_data_url(info->picture->mimeType, info->picture->data);
  t.source = "local";
  t.qualityTier = quality_tier(*rule, *info);
  t.codec = ascii_upper(extension);
  t.sampleRate = info->sampleRate;
  if (info->bitsPerSample && *info->bitsPerSample <= 255) t.bitDepth = static_cast<std::uint8_t>(*info->bitsPerSample);
  t.bitrateKbps = info->bitrateKbps;
  t.localPath = local_path_text(path);
  t.isDownloaded = true;
  return t;
}

// Tag reading waits on the disk as much as on the processor; more threads than this gain nothing.
constexpr unsigned kMaxReaderThreads = 16;

// A rescan must not answer a liked file as unliked. The upsert never clears a stored like
// and a scanned track is never liked, so the flags read before the batch are the ones after
// it; read before it, they cost nothing on a first scan (reading them means reading past
// every stored cover).
std::unordered_set<std::string> liked_local_ids(sql::Connection& conn) {
  auto liked = conn.query("SELECT id FROM tracks WHERE is_liked = 1 AND source = 'local'", {},
                          [](sql::Statement& s) { return s.column_text(0).value_or(""); });
  if (!liked) return {};
  return {liked->begin(), liked->end()};
}

// One commit for the whole batch (a commit per track costs more than reading its tags),
// with the connection held throughout so that no other user's statement joins it. Tracks
// are stored in the files' order as the readers hand them over. Answers the tracks that
// were stored; a failed commit stores and answers nothing.
tl::expected<std::vector<Track>, std::string> store_tracks(Database& db, OrderedReads& reads) {
  // The connection is taken with the first readable file: a walk through files that are no
  // music holds no other user of the database up.
  std::optional<std::optional<Track>> read = reads.next();
  while (read && !*read) read = reads.next();
  if (!read) return std::vector<Track>{};
  auto conn = db.lock();
  // Copying the batch from the log into the file costs as much as writing it: the copy runs after the answer.
  AutoCheckpointsPaused paused(*conn);
  Savepoint batch("scan_store", [&conn](std::string_view sql) { return conn->execute(sql); });
  if (auto opened = batch.opened(); !opened) return tl::unexpected(opened.error());
  auto upsert = TrackUpsert::prepare(*conn);
  if (!upsert) return tl::unexpected(upsert.error());
  const std::unordered_set<std::string> liked = liked_local_ids(*conn);
  std::vector<Track> stored;
  for (; read; read = reads.next()) {
    std::optional<Track>& track = *read;
    if (!track) continue;
    auto r = upsert->run(*track);
    if (r) {
      track->isLiked = liked.contains(track->id);
      stored.push_back(std::move(*track));
      continue;
    }
    // Some failures (a full disk, an I/O error) end the whole transaction, not just the statement.
    if (sqlite3_get_autocommit(conn->raw())) return tl::unexpected(r.error());
  }
  if (auto released = batch.release(); !released) return tl::unexpected(released.error());
  db.checkpoint_in_background();
  return stored;
}

}  // namespace

std::string local_track_id(std::string_view path_text) { return fmt::format("local_{:x}", fnv1a_64(path_text)); }

std::string cover_data_url(std::string_view mime_type, std::string_view data) {
  static constexpr std::array<std::string_view, 5> kImageTypes{"image/jpeg", "image/png", "image/gif", "image/webp",
                                                               "image/bmp"};
  std::string mime = ascii_lower(mime_type);
  if (std::find(kImageTypes.begin(), kImageTypes.end(), mime) == kImageTypes.end()) mime = "image/jpeg";
  std::string url = fmt::format("data:{};base64,", mime);
  append_base64(url, data);
  return url;
}

tl::expected<std::vector<Track>, std::string> scan_local_music(Database& db, const std::string& folder_path) {
  struct stat st {};
  if (folder_path.find('\0') != std::string::npos || stat(folder_path.c_str(), &st) != 0)
    return tl::unexpected(fmt::format("Folder not found: {}", folder_path));

  // The walk goes on while the first files are read and stored.
  OrderedReads reads(
      [&folder_path](const auto& add) { walk_regular_files(folder_path, [&add](const std::string& path) { add(path); }); },
      read_local_track, std::min(std::max(1U, std::thread::hardware_concurrency()), kMaxReaderThreads));
  return store_tracks(db, reads);
}

}  // namespace morvanta
